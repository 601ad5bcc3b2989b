#include "hostlib/orva_string.h"

#include <array>
#include <charconv>
#include <climits>
#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// One "%N" found in a text: where it starts, how many characters it spans, and N.
struct Placeholder {
    std::size_t position;
    std::size_t length;
    int number;
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Every placeholder of `text`, left to right. "%" then a digit 1-9 starts one; a second
// digit right after it is part of it ("%10" is 10, "%100" is 10 then "0").
std::vector<Placeholder> findPlaceholders(std::string_view text) {
    std::vector<Placeholder> found;
    std::size_t i = 0;
    while (i + 1 < text.size()) {
        if (text[i] == '%' && text[i + 1] >= '1' && text[i + 1] <= '9') {
            int number = text[i + 1] - '0';
            std::size_t length = 2;
            if (i + 2 < text.size() && isDigit(text[i + 2])) {
                number = number * 10 + (text[i + 2] - '0');
                length = 3;
            }
            found.push_back({i, length, number});
            i += length;
        } else {
            ++i;
        }
    }
    return found;
}

// Rebuilds `text` with each placeholder whose number has a replacement in `byNumber`
// (indexed by number, null for "leave it") replaced; inserted text is not scanned.
std::string replacePlaceholders(std::string_view text, const std::vector<Placeholder>& found,
                                const std::array<const std::string*, 100>& byNumber) {
    std::string result;
    result.reserve(text.size());
    std::size_t copiedUpTo = 0;
    for (const Placeholder& p : found) {
        const std::string* value = byNumber[static_cast<std::size_t>(p.number)];
        if (value == nullptr) {
            continue;
        }
        result.append(text.substr(copiedUpTo, p.position - copiedUpTo));
        result.append(*value);
        copiedUpTo = p.position + p.length;
    }
    result.append(text.substr(copiedUpTo));
    return result;
}

// Reads the digits starting at `digits` as a number with `negative` sign, saturating at
// the int range. Stops at the first non-digit.
int readSaturated(std::string_view text, std::size_t digits, bool negative) {
    // Accumulate as a negative value so that INT_MIN is reachable without overflow.
    long long value = 0;
    for (std::size_t i = digits; i < text.size() && isDigit(text[i]); ++i) {
        value = value * 10 - (text[i] - '0');
        if (value < INT_MIN) {
            return negative ? INT_MIN : INT_MAX;
        }
    }
    if (negative) {
        return static_cast<int>(value);
    }
    return value < -static_cast<long long>(INT_MAX) ? INT_MAX : static_cast<int>(-value);
}

}  // namespace

orva_string::orva_string(int number, char fill, int width, int base) {
    if (base < 2 || base > 36) {
        base = 10;
    }
    constexpr std::string_view digitChars = "0123456789abcdefghijklmnopqrstuvwxyz";
    // The magnitude as unsigned, so that INT_MIN has one too.
    unsigned int magnitude = number < 0 ? 0U - static_cast<unsigned int>(number) : static_cast<unsigned int>(number);
    std::string reversed;
    do {
        reversed.push_back(digitChars[magnitude % static_cast<unsigned int>(base)]);
        magnitude /= static_cast<unsigned int>(base);
    } while (magnitude != 0);
    if (number < 0) {
        reversed.push_back('-');
    }
    if (fill != 0 && width > 0 && reversed.size() < static_cast<std::size_t>(width)) {
        text_.assign(static_cast<std::size_t>(width) - reversed.size(), fill);
    }
    text_.append(reversed.rbegin(), reversed.rend());
}

orva_string& orva_string::operator=(const char* text) {
    // Assign through a copy: `text` may point into this string's own characters.
    text_ = std::string(text == nullptr ? "" : text);
    return *this;
}

orva_string& orva_string::operator+=(const char* text) {
    if (text != nullptr) {
        text_.append(text);
    }
    return *this;
}

orva_string operator+(const orva_string& left, const orva_string& right) {
    orva_string result(left);
    result += right;
    return result;
}

orva_string operator+(const orva_string& left, const char* right) {
    orva_string result(left);
    result += right;
    return result;
}

orva_string operator+(const char* left, const orva_string& right) {
    orva_string result(left);
    result += right;
    return result;
}

orva_string operator+(orva_string&& left, const orva_string& right) {
    left += right;
    return std::move(left);
}

orva_string operator+(orva_string&& left, const char* right) {
    left += right;
    return std::move(left);
}

bool orva_string::operator==(const orva_string& other) const { return text_ == other.text_; }

bool orva_string::operator==(const char* text) const { return text_ == std::string_view(text == nullptr ? "" : text); }

bool operator==(const char* left, const orva_string& right) { return right == left; }

bool operator!=(const char* left, const orva_string& right) { return !(right == left); }

bool orva_string::operator==(int number) const {
    // "-2147483648" is the longest decimal an int has.
    std::array<char, 11> digits{};
    const std::to_chars_result written = std::to_chars(digits.data(), digits.data() + digits.size(), number);
    return std::string_view(text_) ==
           std::string_view(digits.data(), static_cast<std::size_t>(written.ptr - digits.data()));
}

int orva_string::length() const {
    return text_.size() > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(text_.size());
}

int orva_string::toInt() const { return toInt(std::string_view(text_)); }

int orva_string::firstInt() const { return firstInt(std::string_view(text_)); }

int orva_string::toInt(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    return readSaturated(text, i, negative);
}

int orva_string::firstInt(std::string_view text) {
    const std::size_t digits = text.find_first_of("0123456789");
    if (digits == std::string_view::npos) {
        return 0;
    }
    return readSaturated(text, digits, digits > 0 && text[digits - 1] == '-');
}

bool orva_string::startsWith(const char* prefix) const {
    return std::string_view(text_).starts_with(prefix == nullptr ? "" : prefix);
}

bool orva_string::startsWith(const orva_string& prefix) const {
    return std::string_view(text_).starts_with(prefix.text_);
}

orva_string orva_string::arg(const orva_string& value) const { return multiArg(&value, 1); }

orva_string orva_string::arg(const char* value) const {
    const orva_string text(value);
    return multiArg(&text, 1);
}

orva_string orva_string::arg(int number, char fill, int width, int base) const {
    const orva_string text(number, fill, width, base);
    return multiArg(&text, 1);
}

orva_string orva_string::multiArg(const orva_string* values, int count) const {
    const std::vector<Placeholder> found = findPlaceholders(text_);
    if (values == nullptr || count <= 0 || found.empty()) {
        return *this;
    }
    std::array<bool, 100> present{};
    for (const Placeholder& p : found) {
        present[static_cast<std::size_t>(p.number)] = true;
    }
    // The lowest number present takes values[0], the next values[1], and so on.
    std::array<const std::string*, 100> byNumber{};
    int next = 0;
    for (std::size_t number = 1; number < present.size() && next < count; ++number) {
        if (present[number]) {
            byNumber[number] = &values[next].text_;
            ++next;
        }
    }
    orva_string result;
    result.text_ = replacePlaceholders(text_, found, byNumber);
    return result;
}

int orva_string::split(char separator, orva_string& before, orva_string& after) const {
    const std::size_t position = text_.find(separator);
    if (position == std::string::npos) {
        // Copy first: `before` may be this string itself.
        std::string whole = text_;
        after.text_.clear();
        before.text_ = std::move(whole);
        return -1;
    }
    std::string head = text_.substr(0, position);
    std::string tail = text_.substr(position + 1);
    before.text_ = std::move(head);
    after.text_ = std::move(tail);
    return position > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(position);
}
