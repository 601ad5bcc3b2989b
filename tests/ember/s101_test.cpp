#include "ember/s101.h"

#include <string>

#include <gtest/gtest.h>

#include "ember/s101_deframer.h"
#include "tests/ember/s101_cases.h"
#include "tests/support/row_name.h"

namespace {

using ember::Bytes;
using ember::ByteView;
using s101_cases::FrameCase;

Bytes textBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

TEST(S101CrcTest, IsX25) {
    EXPECT_EQ(ember::s101::crc(textBytes("123456789")), 0x906E);
    EXPECT_EQ(ember::s101::crc(hexBytes("00 0E 01 01")), 0xE494);
    EXPECT_EQ(ember::s101::crc({}), 0x0000);
}

TEST(S101KeepAliveTest, FramesAreThoseThePeersSend) {
    EXPECT_EQ(hexText(ember::s101::keepAliveRequest()), "FE 00 0E 01 01 94 E4 FF");
    EXPECT_EQ(hexText(ember::s101::keepAliveResponse()), "FE 00 0E 02 01 FD DC CE FF");
}

class FrameMessageTest : public testing::TestWithParam<FrameCase> {};

TEST_P(FrameMessageTest, GivesTheFrame) {
    EXPECT_EQ(hexText(ember::s101::frameMessage(GetParam().payload)), hexText(GetParam().frames));
}

INSTANTIATE_TEST_SUITE_P(Table, FrameMessageTest, testing::ValuesIn(s101_cases::frameCases()), rowName);

// A payload of `size` bytes that escapes often, to see the split count unescaped bytes.
Bytes payloadOf(std::size_t size) {
    Bytes payload(size);
    for (std::size_t i = 0; i < size; ++i)
        payload[i] = static_cast<std::uint8_t>(i * 7);
    return payload;
}

struct SplitCase {
    const char* name;
    std::size_t payloadSize;
    std::vector<std::uint8_t> flags;  // of each frame, in order
};

void PrintTo(const SplitCase& row, std::ostream* out) { *out << row.name; }

class FrameSplitTest : public testing::TestWithParam<SplitCase> {};

TEST_P(FrameSplitTest, SplitsAtMaxPayloadAndJoinsBack) {
    const Bytes payload = payloadOf(GetParam().payloadSize);
    const Bytes frames = ember::s101::frameMessage(payload);
    // The flags byte of each frame (never escaped: C0, 80, 00, 40).
    std::vector<std::uint8_t> flags;
    for (std::size_t i = 0; i + 5 < frames.size(); ++i) {
        if (frames[i] == 0xFE) flags.push_back(frames[i + 5]);
    }
    EXPECT_EQ(flags, GetParam().flags);
    const auto events = ember::s101::Deframer().feed(frames);
    ASSERT_EQ(events.size(), 1u);
    ASSERT_TRUE(std::holds_alternative<ember::s101::GlowPayload>(events[0]));
    EXPECT_EQ(std::get<ember::s101::GlowPayload>(events[0]).bytes, payload);
}

INSTANTIATE_TEST_SUITE_P(Table, FrameSplitTest,
                         testing::Values(SplitCase{"JustFits", 1024, {0xC0}}, SplitCase{"OneOver", 1025, {0x80, 0x40}},
                                         SplitCase{"ThreeFrames", 2049, {0x80, 0x00, 0x40}}),
                         rowName);

}  // namespace
