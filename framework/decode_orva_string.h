// decodeORVAString: splits a host reply into up to 32 tokens at spaces, with a quote
// character that groups. Built and destroyed within the operation that uses it.
//
// With the quote "'":
//   "12 34"       gives "12", "34"         "a  b"         gives "a", "b"
//   "'a b' c"     gives "", "a b", "c"     "x '' y"       gives "x", "", "y"
//   "ab'cd'ef"    gives "ab", "cd", "ef"   "'open quote"  gives "", "open quote"
//   "a "          gives "a"                " "            gives ""
//   null or ""    gives no tokens and no buffer
// A text of more than 32 tokens keeps the first 32 whole; the rest belongs to no token.
// Only the space separates; tabs do not.
//
// The token texts point into the object's own buffer (every entry without a token
// points to one shared constant empty text) and stay valid until it is destroyed,
// whatever happens to the text it was built from.
#pragma once

class decodeORVAString {
public:
    static constexpr int maxTokens = 32;

    decodeORVAString(const char* text, char quote);
    decodeORVAString(const decodeORVAString&) = delete;
    decodeORVAString& operator=(const decodeORVAString&) = delete;
    virtual ~decodeORVAString();

    const char* tokens[maxTokens];
    int tokenCount;
    char* buffer;
    char quoteChar;
};
