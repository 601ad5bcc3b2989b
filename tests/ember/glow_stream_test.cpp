#include "ember/glow_stream.h"

#include <gtest/gtest.h>

#include "ember/glow_text.h"
#include "ember/s101.h"
#include "tests/ember/glow_cases.h"
#include "tests/support/row_name.h"

namespace {

using ember::GlowReader;
using ember::Incoming;
using glow_cases::FramedCase;

class GlowFrameTest : public testing::TestWithParam<FramedCase> {};

TEST_P(GlowFrameTest, FramesAsThePeers) {
    EXPECT_EQ(hexText(ember::frame(GetParam().root)), hexText(hexBytes(GetParam().frames)));
}

TEST_P(GlowFrameTest, ReadsTheTreeBack) {
    const auto messages = GlowReader().feed(hexBytes(GetParam().frames));
    ASSERT_EQ(messages.size(), 1u);
    ASSERT_TRUE(std::holds_alternative<ember::glow::Root>(messages[0]));
    EXPECT_EQ(ember::glow::toText(std::get<ember::glow::Root>(messages[0])), ember::glow::toText(GetParam().root));
}

INSTANTIATE_TEST_SUITE_P(Table, GlowFrameTest, testing::ValuesIn(glow_cases::framedCases()), rowName);

ember::Bytes joined(std::initializer_list<ember::Bytes> parts) {
    ember::Bytes out;
    for (const ember::Bytes& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

// A bad tree costs only its own message: the keep-alive and the tree after it come
// through, and the diagnostic names the message and the payload byte.
TEST(GlowReaderTest, DropsAnUnreadableTreeAndGoesOn) {
    const ember::Bytes bad = ember::s101::frameMessage(hexBytes("60 05 6B 03 A0 01 62"));
    const ember::glow::Root good = glow_cases::glowCase("GetDirectoryOnRoot").root;
    const auto messages = GlowReader().feed(joined({ember::s101::keepAliveRequest(), bad, ember::frame(good)}));
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_TRUE(std::holds_alternative<ember::s101::KeepAliveRequest>(messages[0]));
    EXPECT_EQ(std::get<ember::Diagnostic>(messages[1]),
              (ember::Diagnostic{"Glow payload byte 7: length missing: the input ends", 8}));
    EXPECT_TRUE(std::get<ember::glow::Root>(messages[2]) == good);
}

// A tree larger than one frame goes out in several and comes back whole.
TEST(GlowReaderTest, LargeTreeSpansFrames) {
    ember::glow::ElementCollection labels;
    for (int i = 0; i < 200; ++i) {
        ember::glow::ParameterContents contents;
        contents.value.emplace(std::in_place_type<std::string>, "Source " + std::to_string(i));
        labels.emplace_back(std::in_place_type<ember::glow::Parameter>,
                            ember::glow::Parameter{i, contents, std::nullopt});
    }
    const ember::glow::Root root =
        glow_cases::elements({ember::glow::Node{ember::glow::Path{1, 1000, 2}, std::nullopt, labels}});
    const ember::Bytes frames = ember::frame(root);
    ASSERT_GT(frames.size(), 3 * ember::s101::maxPayloadPerFrame);
    const auto messages = GlowReader().feed(frames);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(std::get<ember::glow::Root>(messages[0]) == root);
}

}  // namespace
