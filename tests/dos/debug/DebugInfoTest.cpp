// Source lines and variables of a loaded program, from the sample listing and map.
#include "DebugInfo.h"

#include "ListingReader.h"
#include "SampleFiles.h"

#include <gtest/gtest.h>

namespace korvel {
namespace {

constexpr uint16_t Psp = 0x0FF0;  // the image is loaded at 1000h

class LoadedSample : public ::testing::Test {
protected:
    LoadedSample()
        : listing_(ReadListing(test::SampleFile("hello.lst"))), map_(ReadLinkMap(test::SampleFile("hello.map"))),
          info_(listing_, &map_, TDebugInfo::BaseSegmentOf(false, Psp)) {}
    TListing listing_;
    TLinkMap map_;
    TDebugInfo info_;
};

constexpr int Hello = 0;
constexpr int Io = 1;

TEST_F(LoadedSample, LinesHaveTheAddressesOfTheirCode) {
    const struct {
        TListingPlace place;
        std::optional<TFarAddress> address;
    } cases[] = {
        {{Hello, 8}, TFarAddress{0x1000, 0x0007}},   // start:  mov ax, @data
        {{Hello, 10}, TFarAddress{0x1000, 0x000C}},  // print msg: where its expansion starts
        {{Io, 8}, TFarAddress{0x1000, 0x0000}},      // mov dl, 10 in the INCLUDE file
        {{Hello, 7}, std::nullopt},                  // .code
        {{Hello, 5}, std::nullopt},                  // data, not code
        {{Hello, 99}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.place.Line);
        EXPECT_EQ(info_.AddressOf(c.place), c.address);
    }
    EXPECT_EQ(info_.Entry(), (TFarAddress{0x1000, 0x0007}));
    EXPECT_TRUE(info_.UnplacedSegments().empty());
}

TEST_F(LoadedSample, ABreakpointWithoutCodeMovesToTheNextLineWithCode) {
    EXPECT_EQ(info_.LineWithCodeFrom({Hello, 1}), (TListingPlace{Hello, 8}));
    EXPECT_EQ(info_.LineWithCodeFrom({Hello, 9}), (TListingPlace{Hello, 9}));
    EXPECT_EQ(info_.LineWithCodeFrom({Io, 5}), (TListingPlace{Io, 8}));
    EXPECT_EQ(info_.LineWithCodeFrom({Io, 12}), std::nullopt);  // not into another file
    EXPECT_EQ(info_.LineWithCodeFrom({Hello, 14}), std::nullopt);
}

TEST_F(LoadedSample, AddressesHaveTheirLines) {
    const uint32_t image = 0x10000;
    EXPECT_EQ(info_.PlaceAt(image + 0x0D), (TListingPlace{Hello, 10}));  // inside the macro's mov ah, 9
    EXPECT_EQ(info_.PlaceAt(image + 0x13), (TListingPlace{Hello, 11}));
    EXPECT_EQ(info_.PlaceAt(image + 0x06), (TListingPlace{Io, 11}));    // ret
    EXPECT_EQ(info_.PlaceAt(image + 0x1B), std::nullopt);               // between code and data
    EXPECT_EQ(info_.PlaceAt(0), std::nullopt);
    EXPECT_TRUE(info_.StartsLine(image + 0x07));
    EXPECT_FALSE(info_.StartsLine(image + 0x08));
    EXPECT_FALSE(info_.StartsLine(image + 0x1C));  // msg: data
}

// _DATA starts at 1Ch, inside the paragraph DGROUP starts at: DS is 1001h and msg is at 1001:000C.
TEST_F(LoadedSample, VariablesHaveTheirTypesSizesAndAddresses) {
    const TVariable* msg = info_.FindVariable("msg");
    ASSERT_NE(msg, nullptr);
    EXPECT_EQ(msg->Type, "Byte");
    EXPECT_EQ(msg->ElementSize, 1);
    EXPECT_EQ(msg->Length, 3u);
    EXPECT_EQ(msg->Address, (TFarAddress{0x1001, 0x000C}));
    EXPECT_EQ(msg->Place, (TListingPlace{Hello, 5}));
    const TVariable* count = info_.FindVariable("COUNT");
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->ElementSize, 2);
    EXPECT_EQ(count->Length, 2u);
    EXPECT_EQ(count->Address, (TFarAddress{0x1001, 0x000F}));
    EXPECT_EQ(info_.FindVariable("start"), nullptr);  // code, not a variable
    EXPECT_EQ(info_.Variables().size(), 2u);
    EXPECT_EQ(info_.FindFile("C:\\SRC\\IO.INC"), Io);
    EXPECT_EQ(info_.FindFile("other.asm"), std::nullopt);
}

TEST(DebugInfo, AComProgramWithoutAMapIsOneSegmentFromItsPsp) {
    const TListing listing = ReadListing(
        "      1\t0000\t\t\t     .model tiny\n"
        "      2\t0000\t\t\t     .code\n"
        "      3\t\t\t\t     org 100h\n"
        "      4\t0100  EB 01\t\t\t     start:  jmp go\n"
        "      5\t0102  2A\t\t\t     star    db '*'\n"
        "      6\t0103  B4 4C\t\t\t     go:     mov ah, 4Ch\n"
        "Symbol Table\n"
        "STAR\t\t\t\t  Byte\t DGROUP:0102\n");
    const TDebugInfo info(listing, nullptr, TDebugInfo::BaseSegmentOf(true, 0x2000));
    EXPECT_EQ(info.AddressOf({0, 4}), (TFarAddress{0x2000, 0x0100}));
    EXPECT_EQ(info.AddressOf({0, 6}), (TFarAddress{0x2000, 0x0103}));
    EXPECT_EQ(info.PlaceAt(0x20101), (TListingPlace{0, 4}));
    ASSERT_NE(info.FindVariable("star"), nullptr);
    EXPECT_EQ(info.FindVariable("star")->Address, (TFarAddress{0x2000, 0x0102}));
    EXPECT_FALSE(info.Entry().has_value());
}

TEST(DebugInfo, SegmentsTheMapDoesNotPlaceHaveNoAddresses) {
    const TListing listing = ReadListing(
        "      1\t0000\t\t\t     a segment\n"
        "      2\t0000  90\t\t\t     nop\n"
        "      3\t0001\t\t\t     a ends\n"
        "      4\t0000\t\t\t     b segment\n"
        "      5\t0000  C3\t\t\t     ret\n"
        "      6\t0001\t\t\t     b ends\n");
    const TDebugInfo unmapped(listing, nullptr, 0x1000);
    EXPECT_EQ(unmapped.AddressOf({0, 2}), std::nullopt);
    EXPECT_EQ(unmapped.UnplacedSegments(), (std::vector<std::string>{"A", "B"}));

    const TLinkMap map = ReadLinkMap(" Start  Stop   Length Name Class\n 00010H 00010H 00001H B CODE\n");
    const TDebugInfo partly(listing, &map, 0x1000);
    EXPECT_EQ(partly.AddressOf({0, 2}), std::nullopt);
    EXPECT_EQ(partly.AddressOf({0, 5}), (TFarAddress{0x1001, 0x0000}));
    EXPECT_EQ(partly.UnplacedSegments(), (std::vector<std::string>{"A"}));
}

} // namespace
} // namespace korvel
