/*
 * Makes and compares the key, and finds a named value in a request target or a cookie list. Both
 * lookups split their text with eachPart and test the parts with valueOf; what they return is a
 * view into the caller's text, so that text must outlive the result.
 */
#include "web/access_key.h"

#include <sys/random.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace orva::web {

std::variant<AccessKey, std::string> AccessKey::make() {
    std::array<unsigned char, randomBytes> bytes{};
    // getrandom may deliver fewer bytes than asked, so the loop goes on from the bytes already
    // filled.
    for (std::size_t got = 0; got < bytes.size();) {
        const ssize_t n = ::getrandom(bytes.data() + got, bytes.size() - got, 0);
        if (n < 0) {
            // A signal interrupted the call before it gave bytes; that is no failure, so it is
            // tried again.
            if (errno == EINTR) {
                continue;
            }
            return std::string("getrandom: ") + std::strerror(errno);
        }
        got += static_cast<std::size_t>(n);
    }
    constexpr std::string_view digits = "0123456789abcdef";
    std::string text;
    text.reserve(2 * bytes.size());
    for (const unsigned char byte : bytes) {
        // High half first: byte 0x3f gives '3' and then 'f'.
        text += digits[byte >> 4];
        text += digits[byte & 0xf];
    }
    return AccessKey(std::move(text));
}

bool AccessKey::matches(std::string_view given) const {
    if (given.size() != text_.size()) {
        return false;  // the length is no secret: every key has the same
    }
    // Differences are gathered with OR and judged after the last character; leaving at the first
    // mismatch would make the time depend on where it lies.
    unsigned char differs = 0;
    for (std::size_t at = 0; at < text_.size(); ++at) {
        differs |= static_cast<unsigned char>(text_[at] ^ given[at]);
    }
    return differs == 0;
}

namespace {

// Each part of `list` between separators, with the spaces around it removed, until
// `take` returns a value.
template <class Take>
std::optional<std::string_view> eachPart(std::string_view list, char separator, Take take) {
    while (!list.empty()) {
        const std::size_t end = list.find(separator);
        std::string_view part = list.substr(0, end);
        // After the last part the rest becomes empty, which ends the loop. "a=1; b=2" split at ';'
        // gives "a=1", then " b=2", trimmed to "b=2".
        list = end == std::string_view::npos ? std::string_view() : list.substr(end + 1);
        while (!part.empty() && part.front() == ' ') {
            part.remove_prefix(1);
        }
        while (!part.empty() && part.back() == ' ') {
            part.remove_suffix(1);
        }
        // The first match wins when a name is repeated. An empty value still counts as found, so
        // "token=" gives an empty view and not nullopt.
        if (const auto value = take(part)) {
            return value;
        }
    }
    return std::nullopt;
}

// The value of `part` when it is "name=value".
std::optional<std::string_view> valueOf(std::string_view part, std::string_view name) {
    // The size test comes first, so that part[name.size()] is in range. Asking for "token",
    // "tokens=1" fails at the 's' and a bare "token" fails on size.
    if (part.size() > name.size() && part.substr(0, name.size()) == name && part[name.size()] == '=') {
        return part.substr(name.size() + 1);
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string_view> queryValue(std::string_view target, std::string_view name) {
    const std::size_t question = target.find('?');
    if (question == std::string_view::npos) {
        return std::nullopt;
    }
    std::string_view query = target.substr(question + 1);
    // Cuts off a fragment; without a '#', find gives npos and substr keeps the whole query.
    query = query.substr(0, query.find('#'));
    return eachPart(query, '&', [name](std::string_view part) { return valueOf(part, name); });
}

std::optional<std::string_view> cookieValue(std::string_view cookies, std::string_view name) {
    return eachPart(cookies, ';', [name](std::string_view part) { return valueOf(part, name); });
}

}  // namespace orva::web
