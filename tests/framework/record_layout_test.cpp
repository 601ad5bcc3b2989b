// The host records at the byte offsets of the interface: a host that writes raw bytes
// at these offsets is read correctly. The offsets are those of the 32-bit host when
// pointers are 4 bytes wide, and the same layout with 8-byte pointers otherwise.
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "framework/key_value_message.h"
#include "testing/google_test.h"
#include "tests/support/test_panel.h"

namespace {

constexpr std::size_t word = sizeof(void*);

// A byte image of a record, aligned like the host's allocation.
template <std::size_t Size>
struct RawRecord {
    alignas(std::max_align_t) std::array<unsigned char, Size> bytes{};

    template <typename T>
    void put(std::size_t offset, T value) {
        std::memcpy(bytes.data() + offset, &value, sizeof value);
    }
    intptr_t data() const { return reinterpret_cast<intptr_t>(bytes.data()); }
};

TEST(RecordLayoutTest, RevertiveFieldsAtOffsets0_8_12AndTextAt16) {
    orva::testing::RecordingHost host;
    TestPanel panel(&host);
    RawRecord<32> record;
    record.put<int32_t>(0, 33);
    record.put<int32_t>(4, 99);  // not read
    record.put<int32_t>(8, 5);
    record.put<int32_t>(12, -1);
    std::memcpy(record.bytes.data() + 16, "on air", 7);

    panel.notify(record.data(), orva_revertive);

    ASSERT_EQ(panel.revertives.size(), 1u);
    EXPECT_EQ(panel.revertives[0], (TestPanel::Revertive{33, 5, -1, "on air"}));
}

TEST(RecordLayoutTest, ButtonPointersAtOffset8AndOneWordApart) {
    orva::testing::RecordingHost host;
    TestPanel panel(&host);
    RawRecord<36 * 8> payload;
    payload.put<const char*>(0, "alarm");
    payload.put<const char*>(33 * word, "ack");
    RawRecord<8 + 3 * 8> record;
    record.put<const char*>(8, "20");
    record.put<const char*>(8 + word, "Page_1");
    record.put<const void*>(8 + 2 * word, payload.bytes.data());

    panel.notify(record.data(), orva_button);

    ASSERT_EQ(panel.buttons.size(), 1u);
    EXPECT_EQ(panel.buttons[0], (TestPanel::Button{"20", "Page_1", "alarm", "ack"}));
}

template <typename T>
T readAt(const void* object, std::size_t offset) {
    T value;
    std::memcpy(&value, static_cast<const unsigned char*>(object) + offset, sizeof value);
    return value;
}

TEST(RecordLayoutTest, KeyValueMessageFieldsAtTheirOffsets) {
    const keyValueMessage message("k.p=v");
    // 32-bit: key 0, parts 4, value 132, partCount 136, hasValue 140, buffer 144.
    const std::size_t partCountOffset = 34 * word;
    const std::size_t bufferOffset = (partCountOffset + 5 + word - 1) / word * word;

    EXPECT_STREQ(readAt<const char*>(&message, 0), "k");
    EXPECT_STREQ(readAt<const char*>(&message, word), "p");
    EXPECT_STREQ(readAt<const char*>(&message, 33 * word), "v");
    EXPECT_EQ(readAt<int32_t>(&message, partCountOffset), 1);
    EXPECT_EQ(readAt<unsigned char>(&message, partCountOffset + 4), 1);
    EXPECT_EQ(readAt<const char*>(&message, bufferOffset), message.buffer);
    EXPECT_EQ(sizeof(keyValueMessage), bufferOffset + word);
}

}  // namespace
