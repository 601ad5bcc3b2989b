// AccessKey: the key the browser console asks of every request when more than this
// machine can reach it (or when told to ask on loopback too). It is made at start from
// the system's random source (getrandom), 128 bits written as 32 lowercase hex digits,
// and shown to the operator only in the console's URL:
//   http://0.0.0.0:8080/?token=3f9c0a...e1
//
// How a browser carries it (web_server.h): the first page load names it in the query
// ("token"); the server answers with a cookie that holds it (HttpOnly, so no script
// reads it; SameSite=Strict, so no other site's page sends it) and a redirect to the
// same path without the query, so the key leaves the address bar and the history. Every
// later request, the WebSocket upgrade included, carries the cookie. Keys are compared
// in constant time.
//
// The helpers read the parts of a request that may carry it:
//   queryValue("/?token=ab&x=1", "token")            "ab"
//   queryValue("/console.js", "token")                none
//   cookieValue("a=1; orva_key_8080=ab", "orva_key_8080")  "ab"
// Neither decodes percent escapes: a key is hex digits only.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace orva::web {

class AccessKey final {
public:
    static constexpr std::size_t randomBytes = 16;

    // A fresh key; the failure names the system call ("getrandom: ...").
    static std::variant<AccessKey, std::string> make();

    // The key as hex digits, for the URL.
    const std::string& text() const { return text_; }
    // Whether `given` is this key, in time that depends only on the lengths.
    bool matches(std::string_view given) const;

private:
    explicit AccessKey(std::string text) : text_(std::move(text)) {}
    std::string text_;
};

std::optional<std::string_view> queryValue(std::string_view target, std::string_view name);
std::optional<std::string_view> cookieValue(std::string_view cookies, std::string_view name);

}  // namespace orva::web
