// The catalogue's promises are the interface header's own words: a check whose promise
// the header no longer holds fails here, so that the validator enforces nothing the
// header does not say.
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "validate/check.h"
#include "validate/interface_text.h"

namespace orva::validate {
namespace {

TEST(CheckCatalogue, EveryPromiseIsInTheInterfaceHeader) {
    for (const Check& check : checkCatalogue()) {
        EXPECT_GT(promiseLine(check.promise), 0) << check.name << ": \"" << check.promise << "\"";
    }
}

// The line of the first line-start of `text` in the header, found plainly.
int lineOf(std::string_view text) {
    const std::string_view header = interfaceText();
    const std::size_t at = header.find(text);
    return at == std::string_view::npos ? 0
                                        : 1 + static_cast<int>(std::count(header.begin(), header.begin() + at, '\n'));
}

TEST(PromiseLine, FindsAPhraseWrappedOverCommentLinesAtItsFirstLine) {
    // "... a call of the host into it (the" ends one comment line; "factory, notify" starts the next.
    ASSERT_GT(lineOf("a call of the host into it (the\n"), 0);
    EXPECT_EQ(promiseLine("a call of the host into it (the factory, notify"),
              lineOf("a call of the host into it (the\n"));
    EXPECT_EQ(promiseLine("no such promise in the header"), 0);
}

}  // namespace
}  // namespace orva::validate
