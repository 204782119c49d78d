// The attribution entries made from public data, and the generated numberAttr.img
// read through the number core.
#include <gtest/gtest.h>

#include <cstdio>

#include "tallis/number/NumberAttribution.h"
#include "tallis/number/Option.h"
#include "tallis/number/PhoneNumber.h"
#include "tools/numberattr/NumberAttrSource.h"

namespace {

TEST(NumberAttrSourceTest, DescriptionsSplitIntoProvinceAndCity) {
    const std::pair<const char*, numberattr::AreaParts> cases[] = {
        {"北京市", {"北京", ""}},
        {"重庆市", {"重庆", ""}},
        {"江苏省常州市", {"江苏", "常州"}},
        {"内蒙古呼和浩特市", {"内蒙古", "呼和浩特"}},
        {"新疆乌鲁木齐市", {"新疆", "乌鲁木齐"}},
        {"海南省海口市", {"海南", "海口"}},
    };
    for (const auto& [text, parts] : cases) EXPECT_EQ(numberattr::splitDescription(text), parts) << text;
}

TEST(NumberAttrSourceTest, CarrierSegments) {
    EXPECT_EQ(numberattr::carrierOfSegment(138), "移动");
    EXPECT_EQ(numberattr::carrierOfSegment(186), "联通");
    EXPECT_EQ(numberattr::carrierOfSegment(189), "电信");
    EXPECT_EQ(numberattr::carrierOfSegment(170), "");
}

TEST(NumberAttrSourceTest, PrefixesCompressToWhereTheyDiffer) {
    std::map<std::string, std::string> leaves;
    for (int i = 0; i < 100; ++i) leaves[std::to_string(1300 + i)] = "A";
    leaves["1342"] = "B";
    for (int i = 50; i < 60; ++i) leaves[std::to_string(1300 + i)] = "C";
    const auto entries = numberattr::compressPrefixes(leaves, "13", "");
    const std::vector<std::pair<std::string, std::string>> expected = {{"13", "A"}, {"1342", "B"}, {"135", "C"}};
    EXPECT_EQ(entries, expected);
}

class GeneratedDataTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        file_ = std::fopen(DIALER_NUMBERATTR_IMG, "r");
        ASSERT_NE(file_, nullptr) << DIALER_NUMBERATTR_IMG;
        ASSERT_NE(tallis::openAttributionData(file_), nullptr);
        auto* options = tallis::Option::getInstance()->getInstancePointer();
        options->setSimOperatorInfo({"", "010", "46000"});
        options->setNetworkOperatorInfo({"", "010", "46000"});
    }
    static void TearDownTestSuite() {
        tallis::closeAttributionData();
        if (file_) std::fclose(file_);
        tallis::Option::getInstance()->getInstancePointer()->resetForTesting();
    }
    static FILE* file_;
};
FILE* GeneratedDataTest::file_ = nullptr;

TEST_F(GeneratedDataTest, NumbersAreAttributedToAreaAndCarrier) {
    struct Case {
        const char* number;
        const char* full;
        const char* areaCode;
    };
    const Case cases[] = {
        {"+8613800138000", "北京移动", "8610"},
        {"01012345678", "北京", "8610"},
        {"051912345678", "江苏常州", "86519"},
        {"+12125551234", "美国 ", ""},
    };
    for (const Case& c : cases) {
        tallis::PhoneNumber number(c.number, 0);
        EXPECT_EQ(number.getAttributionText(), c.full) << c.number;
        EXPECT_EQ(number.getAttributionAreaCode(), c.areaCode) << c.number;
    }
    EXPECT_EQ(tallis::PhoneNumber("+8613800138000", 0).getAttribution(3), "北京");
}

}  // namespace
