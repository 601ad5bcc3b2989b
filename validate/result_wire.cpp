/*
 * Packs a check's outcome, time, skip reason, four lists, output and log into one run of
 * length-prefixed texts, and unpacks them again. Nothing in the bytes names a field, so
 * serialised() and deserialise() must walk the fields in the same order, and a change to one needs
 * the same change in the other. Reader eats the bytes from the front, and deserialise() touches
 * its result once the whole input has been read.
 */
#include "validate/result_wire.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <vector>

namespace orva::validate {

namespace {

void put(std::string& out, std::string_view text) {
    out += std::to_string(text.size());
    out += ':';
    out += text;
}
// The count is itself a text: a list of "a" and "bc" becomes 1:2, 1:a and 2:bc, run together as
// 1:21:a2:bc.
void put(std::string& out, const std::vector<std::string>& texts) {
    put(out, std::to_string(texts.size()));
    for (const std::string& text : texts) {
        put(out, text);
    }
}

class Reader {
public:
    explicit Reader(std::string_view in) : in_(in) {}

    std::optional<std::string_view> text() {
        std::size_t size = 0;
        const auto [end, error] = std::from_chars(in_.data(), in_.data() + in_.size(), size);
        // The end test comes before *end is read, as a length with no colon behind it can put end
        // one past the bytes.
        if (error != std::errc() || end == in_.data() + in_.size() || *end != ':') {
            return std::nullopt;
        }
        const auto used = static_cast<std::size_t>(end - in_.data()) + 1;
        // Subtracting keeps a huge length from wrapping round: for 5:abc, used is 2 and 5 is more
        // than the 3 bytes left.
        if (size > in_.size() - used) {
            return std::nullopt;
        }
        const std::string_view text = in_.substr(used, size);
        in_.remove_prefix(used + size);
        return text;
    }
    std::optional<long long> number() {
        const std::optional<std::string_view> digits = text();
        long long value = 0;
        if (!digits || std::from_chars(digits->data(), digits->data() + digits->size(), value).ptr !=
                           digits->data() + digits->size()) {
            return std::nullopt;
        }
        return value;
    }
    bool texts(std::vector<std::string>& into) {
        const std::optional<long long> count = number();
        // The sign is tested before the cast, which would turn -1 into a huge count.
        if (!count || *count < 0 || static_cast<unsigned long long>(*count) > maxListLength) {
            return false;
        }
        into.clear();
        for (long long i = 0; i < *count; ++i) {
            const std::optional<std::string_view> item = text();
            if (!item) {
                return false;
            }
            into.emplace_back(*item);
        }
        return true;
    }
    bool atEnd() const { return in_.empty(); }

private:
    std::string_view in_;
};

}  // namespace

std::string serialised(const CheckResult& result) {
    std::string out;
    put(out, std::to_string(static_cast<int>(result.outcome)));
    put(out, std::to_string(result.took.count()));
    put(out, result.skipReason);
    const Verdict& verdict = result.verdict;
    for (const auto* texts : {&verdict.failures, &verdict.warnings, &verdict.notes, &verdict.causes}) {
        put(out, *texts);
    }
    put(out, verdict.output);
    put(out, verdict.log);
    return out;
}

bool deserialise(std::string_view bytes, CheckResult& result) {
    Reader reader(bytes);
    const std::optional<long long> outcome = reader.number();
    const std::optional<long long> took = reader.number();
    const std::optional<std::string_view> skipReason = reader.text();
    if (!outcome || *outcome < 0 || *outcome > static_cast<int>(Outcome::Fail) || !took || !skipReason) {
        return false;
    }
    // A local verdict takes the lists, so a failure halfway leaves the caller's result as it was.
    Verdict verdict;
    for (auto* texts : {&verdict.failures, &verdict.warnings, &verdict.notes, &verdict.causes}) {
        if (!reader.texts(*texts)) {
            return false;
        }
    }
    const std::optional<std::string_view> output = reader.text();
    const std::optional<std::string_view> log = reader.text();
    if (!output || !log || !reader.atEnd()) {
        return false;
    }
    verdict.output = *output;
    verdict.log = *log;
    result.outcome = static_cast<Outcome>(*outcome);
    result.took = std::chrono::milliseconds(*took);
    result.skipReason = *skipReason;
    result.verdict = std::move(verdict);
    return true;
}

}  // namespace orva::validate
