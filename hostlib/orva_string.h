// orva_string: the host library's text type, used for every text a component builds,
// compares or receives.
//
// A value type: each object owns its characters; copies are independent. A text never
// holds a NUL character (construction from a C text stops at the first one). Nothing
// throws except std::bad_alloc when memory runs out, and no operation reads past the
// characters it was given. A null `const char*` argument is read as the empty text.
//
// Choices this library makes where a caller might wonder:
// - Comparison is case-sensitive, character by character: "Text" != "text".
// - `s == 20` is true only when s is the canonical decimal text of the number: "20" and
//   "-3" match 20 and -3; "020", "+20", " 20", "20 " and "" match nothing.
// - toInt(): leading blanks (space, tab) are skipped, then an optional sign and the
//   digits up to the first other character are read. No digits give 0. A value beyond
//   the int range saturates to INT_MAX or INT_MIN. "12abc" gives 12, "abc" gives 0,
//   " -7" gives -7, "99999999999" gives 2147483647.
// - firstInt(): the first run of digits anywhere in the text, negative when a "-"
//   stands right before it; no digits give 0; saturates like toInt(). "Page_3" gives 3,
//   "Layout_12" gives 12, "Layout_-1" gives -1, "Page_" gives 0, "a1b2" gives 1.
//   Both also read a text that is no orva_string, with the same result:
//   orva_string::toInt(std::string_view("12abc")) gives 12.
// - arg(): a placeholder is "%" followed by one or two digits naming 1 to 99 ("%1" to
//   "%99"; two digits are read when two follow, so "%10" is placeholder 10 and "%100"
//   is placeholder 10 followed by "0"). "%0", "%05", "%" alone and "%x" are plain
//   text. arg replaces every occurrence of the lowest-numbered placeholder present and
//   returns the copy; with none present the copy is unchanged. A placeholder that the
//   inserted text itself brings is filled by a later chained call:
//     orva_string("XI '%1' '%2'").arg("1").arg("alm_")   gives "XI '1' 'alm_'"
//     orva_string("%1 %1").arg("a")                      gives "a a"
//     orva_string("%2 and %5").arg("x")                  gives "x and %5"
//     orva_string("%1").arg("%1").arg("y")               gives "y"
// - multiArg(): fills several placeholders in one pass: the lowest placeholder number
//   present takes values[0], the next values[1], and so on, exactly as chained arg calls
//   would, except that text inserted by one value is never scanned again:
//     with values {"a%2", "b"}: orva_string("%1-%2").multiArg(values, 2) gives "a%2-b"
// - split(sep, before, after): cuts at the first `sep`. Without one, `before` is the
//   whole text and `after` empty. The result is the position of the separator, or -1.
#pragma once

#include <string>
#include <string_view>

class orva_string {
public:
    orva_string() = default;
    // Inline, so that a literal's length is known where it is written.
    orva_string(const char* text)
        : text_(text == nullptr ? "" : text) {}  // NOLINT: implicit, texts flow in as literals
    // The view's characters up to its first NUL, if it holds one: a text measured
    // elsewhere, or a piece of a longer one. orva_string(std::string_view("return=all", 6))
    // gives "return".
    explicit orva_string(std::string_view text) : text_(text.substr(0, text.find('\0'))) {}
    orva_string(const orva_string& other) = default;
    orva_string(orva_string&& other) noexcept = default;
    // The number in `base` (2 to 36; another base gives 10), right-aligned in at least
    // `width` characters padded with `fill` (a fill of 0 or a width of 0 pads nothing).
    // Digits above 9 are lower-case letters, and the fill goes before any sign:
    // orva_string(-42, 0, 0, 10) gives "-42"; orva_string(7, '0', 3, 10) gives "007";
    // orva_string(255, 0, 0, 16) gives "ff"; orva_string(-7, '0', 4, 10) gives "00-7".
    orva_string(int number, char fill, int width, int base);
    virtual ~orva_string() = default;

    orva_string& operator=(const char* text);
    orva_string& operator=(const orva_string& other) = default;
    orva_string& operator=(orva_string&& other) noexcept = default;

    // Both append in place: s += "x" copies no more than "x". Inline, so that appending
    // to a text that has room costs no call but the copy.
    orva_string& operator+=(const orva_string& other) {
        text_ += other.text_;
        return *this;
    }
    orva_string& operator+=(const char* text);
    friend orva_string operator+(const orva_string& left, const orva_string& right);
    friend orva_string operator+(const orva_string& left, const char* right);
    friend orva_string operator+(const char* left, const orva_string& right);
    // A temporary on the left is extended in place, so a chain a + b + c copies each
    // piece once: the same text as the forms above.
    friend orva_string operator+(orva_string&& left, const orva_string& right);
    friend orva_string operator+(orva_string&& left, const char* right);

    bool operator==(const orva_string& other) const;
    bool operator==(const char* text) const;
    bool operator==(int number) const;
    bool operator!=(const orva_string& other) const { return !(*this == other); }
    bool operator!=(const char* text) const { return !(*this == text); }
    bool operator!=(int number) const { return !(*this == number); }
    // A text on the left compares the same way ("x" == s), never as pointers.
    friend bool operator==(const char* left, const orva_string& right);
    friend bool operator!=(const char* left, const orva_string& right);

    // The NUL-terminated text, valid until this string is next changed or destroyed.
    operator const char*() const { return text_.c_str(); }  // NOLINT: handed to the host
    const char* c_str() const { return text_.c_str(); }
    // The characters as a view, valid like c_str().
    std::string_view view() const { return text_; }

    int length() const;
    bool isEmpty() const { return text_.empty(); }
    int toInt() const;
    int firstInt() const;
    static int toInt(std::string_view text);
    static int firstInt(std::string_view text);
    bool startsWith(const char* prefix) const;
    bool startsWith(const orva_string& prefix) const;

    orva_string arg(const orva_string& value) const;
    orva_string arg(const char* value) const;
    // The number as orva_string(number, fill, width, base) writes it.
    orva_string arg(int number, char fill = 0, int width = 0, int base = 10) const;
    orva_string multiArg(const orva_string* values, int count) const;

    int split(char separator, orva_string& before, orva_string& after) const;

private:
    std::string text_;
};
