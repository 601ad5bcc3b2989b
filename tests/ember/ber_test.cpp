#include "ember/ber.h"

#include <cmath>

#include <gtest/gtest.h>

#include "tests/ember/ber_cases.h"
#include "tests/support/row_name.h"

namespace {

namespace ber = ember::ber;
using ber_cases::FailureCase;
using ber_cases::TagCase;
using ber_cases::ValueCase;

ber::Tlv onlyTlv(const ember::Bytes& bytes) {
    ber::Reader reader(bytes);
    const ber::Tlv tlv = reader.next();
    EXPECT_TRUE(reader.atEnd());
    return tlv;
}

// What `write` puts into a fresh Writer is exactly the TLV `tlvHex`.
template <typename Write>
void expectWrites(const std::string& tlvHex, Write&& write) {
    ber::Writer writer;
    write(writer);
    EXPECT_EQ(hexText(writer.bytes()), hexText(hexBytes(tlvHex)));
}

using IntegerTest = testing::TestWithParam<ValueCase<std::int64_t>>;

TEST_P(IntegerTest, Reads) {
    const ember::Bytes bytes = hexBytes(GetParam().tlv);
    EXPECT_EQ(ber::integer(onlyTlv(bytes)), GetParam().value);
}

TEST_P(IntegerTest, WritesMinimal) {
    expectWrites(GetParam().tlv, [](ber::Writer& w) { w.integer(GetParam().value); });
}

INSTANTIATE_TEST_SUITE_P(Table, IntegerTest, testing::ValuesIn(ber_cases::integerCases()), rowName);

// Same value, or both NaN; a zero's sign counts.
void expectSameReal(double actual, double expected) {
    if (std::isnan(expected)) {
        EXPECT_TRUE(std::isnan(actual));
        return;
    }
    EXPECT_EQ(actual, expected);
    EXPECT_EQ(std::signbit(actual), std::signbit(expected));
}

using RealTest = testing::TestWithParam<ValueCase<double>>;

TEST_P(RealTest, Reads) {
    const ember::Bytes bytes = hexBytes(GetParam().tlv);
    expectSameReal(ber::real(onlyTlv(bytes)), GetParam().value);
}

TEST_P(RealTest, WritesAsThePeers) {
    expectWrites(GetParam().tlv, [](ber::Writer& w) { w.real(GetParam().value); });
}

INSTANTIATE_TEST_SUITE_P(Table, RealTest, testing::ValuesIn(ber_cases::realCases()), rowName);

using RealReadOnlyTest = testing::TestWithParam<ValueCase<double>>;

TEST_P(RealReadOnlyTest, Reads) {
    const ember::Bytes bytes = hexBytes(GetParam().tlv);
    expectSameReal(ber::real(onlyTlv(bytes)), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Table, RealReadOnlyTest, testing::ValuesIn(ber_cases::realReadOnlyCases()), rowName);

TEST(RealMinusZeroTest, IsWrittenAsZero) {
    expectWrites("09 00", [](ber::Writer& w) { w.real(-0.0); });
}

TEST(RealNanTest, RoundTrips) {
    ber::Writer writer;
    writer.real(std::nan(""));
    EXPECT_EQ(hexText(writer.bytes()), "09 01 42");
    EXPECT_TRUE(std::isnan(ber::real(onlyTlv(writer.bytes()))));
}

using RelativeOidTest = testing::TestWithParam<ValueCase<std::vector<std::uint32_t>>>;

TEST_P(RelativeOidTest, Reads) {
    const ember::Bytes bytes = hexBytes(GetParam().tlv);
    EXPECT_EQ(ber::relativeOid(onlyTlv(bytes)), GetParam().value);
}

TEST_P(RelativeOidTest, Writes) {
    expectWrites(GetParam().tlv, [](ber::Writer& w) { w.relativeOid(GetParam().value); });
}

INSTANTIATE_TEST_SUITE_P(Table, RelativeOidTest, testing::ValuesIn(ber_cases::relativeOidCases()), rowName);

void expectTagAndContent(const TagCase& row) {
    const ember::Bytes bytes = hexBytes(row.tlv);
    const ber::Tlv tlv = onlyTlv(bytes);
    EXPECT_EQ(tlv.tag, row.tag);
    EXPECT_EQ(hexText(tlv.content), hexText(hexBytes(row.content)));
}

class TagTest : public testing::TestWithParam<TagCase> {};

TEST_P(TagTest, ReadsTagAndContent) { expectTagAndContent(GetParam()); }

TEST_P(TagTest, WritesBack) {
    expectWrites(GetParam().tlv, [](ber::Writer& w) {
        if (GetParam().tag.constructed) {
            w.constructed(GetParam().tag, [] {});
        } else {
            w.primitive(GetParam().tag, hexBytes(GetParam().content));
        }
    });
}

INSTANTIATE_TEST_SUITE_P(Table, TagTest, testing::ValuesIn(ber_cases::tagCases()), rowName);

class TagReadOnlyTest : public testing::TestWithParam<TagCase> {};

TEST_P(TagReadOnlyTest, ReadsTagAndContent) { expectTagAndContent(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Table, TagReadOnlyTest, testing::ValuesIn(ber_cases::tagReadOnlyCases()), rowName);

class FailureTest : public testing::TestWithParam<FailureCase> {};

TEST_P(FailureTest, NamesWhatAndWhere) {
    const ember::Bytes bytes = hexBytes(GetParam().input);
    try {
        ber::Reader reader(bytes);
        const ber::Tlv tlv = reader.next();
        ASSERT_TRUE(GetParam().read) << "next() read the input";
        GetParam().read(tlv);
        FAIL() << "the input was read";
    } catch (const ber::DecodeFailure& failure) {
        EXPECT_EQ(failure.diagnostic, (ember::Diagnostic{GetParam().what, GetParam().offset}));
    }
}

INSTANTIATE_TEST_SUITE_P(Table, FailureTest, testing::ValuesIn(ber_cases::failureCases()), rowName);

TEST(NestingTest, IndefiniteNestingIsFollowedUpToTheLimit) {
    const ember::Bytes within = hexBytes(ber_cases::nested(ber::maxDepth));
    EXPECT_NO_THROW(ber::Reader(within).next());
    const ember::Bytes beyond = hexBytes(ber_cases::nested(ber::maxDepth + 1));
    EXPECT_THROW(ber::Reader(beyond).next(), ber::DecodeFailure);
}

}  // namespace
