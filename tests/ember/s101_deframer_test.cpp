#include "ember/s101_deframer.h"

#include <gtest/gtest.h>

#include "ember/s101.h"
#include "tests/ember/s101_cases.h"
#include "tests/support/row_name.h"

namespace {

using ember::Bytes;
using ember::Diagnostic;
using ember::s101::Deframer;
using ember::s101::Event;
using s101_cases::DeframeCase;

class DeframerTest : public testing::TestWithParam<DeframeCase> {};

TEST_P(DeframerTest, WholeStream) { EXPECT_EQ(Deframer().feed(GetParam().stream), GetParam().events); }

TEST_P(DeframerTest, ByteByByte) {
    Deframer deframer;
    std::vector<Event> events;
    for (std::uint8_t byte : GetParam().stream) {
        deframer.feed(ember::ByteView(&byte, 1), events);
    }
    EXPECT_EQ(events, GetParam().events);
}

// After whatever the row did, the deframer still reads the next frame.
TEST_P(DeframerTest, ReadsTheNextFrameAfterwards) {
    Deframer deframer;
    deframer.feed(GetParam().stream);
    const auto events = deframer.feed(ember::s101::keepAliveRequest());
    ASSERT_FALSE(events.empty());
    EXPECT_TRUE(std::holds_alternative<ember::s101::KeepAliveRequest>(events.back()));
}

INSTANTIATE_TEST_SUITE_P(Table, DeframerTest, testing::ValuesIn(s101_cases::deframeCases()), rowName);

TEST(DeframerLimitsTest, DropsAnOverlongFrameAndGoesOn) {
    Deframer deframer({.maxFrameBytes = 16, .maxMessageBytes = 1024});
    const Bytes longFrame = ember::s101::frameMessage(Bytes(20, 0x11));
    const auto events = deframer.feed(s101_cases::joined({longFrame, ember::s101::keepAliveRequest()}));
    EXPECT_EQ(events,
              (std::vector<Event>{Diagnostic{"frame longer than 16 bytes", 0}, ember::s101::KeepAliveRequest{}}));
}

TEST(DeframerLimitsTest, DropsAnOverlongMessageAndGoesOn) {
    Deframer deframer({.maxFrameBytes = 64, .maxMessageBytes = 30});
    const std::string twentyBytes = "11 22 33 44 55 66 77 88 99 AA 11 22 33 44 55 66 77 88 99 AA";
    const Bytes first = s101_cases::packet("80", twentyBytes);
    const Bytes middle = s101_cases::packet("00", twentyBytes);
    const Bytes last = s101_cases::packet("40", twentyBytes);
    const auto events =
        deframer.feed(s101_cases::joined({first, middle, last, ember::s101::frameMessage(hexBytes("60 00"))}));
    EXPECT_EQ(events, (std::vector<Event>{
                          Diagnostic{"message longer than 30 bytes", 0},
                          Diagnostic{"last packet without a first one", first.size() + middle.size()},
                          ember::s101::GlowPayload{hexBytes("60 00"), first.size() + middle.size() + last.size()}}));
}

// Offsets go on counting across feeds.
TEST(DeframerOffsetTest, CountsFromTheFirstByteEverFed) {
    Deframer deframer;
    deframer.feed(ember::s101::keepAliveRequest());
    const auto events = deframer.feed(hexBytes("FE 00 0E 01 01 94 E5 FF"));
    EXPECT_EQ(events, (std::vector<Event>{Diagnostic{"bad CRC (frame has E594, bytes give E494)", 8}}));
}

}  // namespace
