// The attribution entries made from public data, and the generated numberAttr.img
// read through the number core.
#include <gtest/gtest.h>

#include <cstdio>

#include "tallis/number/AttrResult.h"
#include "tallis/number/NumberAttribution.h"
#include "tallis/number/Option.h"
#include "tallis/number/PhoneNumber.h"
#include "tools/numberattr/NumberAttrSource.h"

namespace {

TEST(NumberAttrSourceTest, DescriptionsSplitIntoProvinceAndCity) {
    // A text without "省" that begins with no listed region stays whole in the province: nothing in
    // "四川成都" marks where the province ends.
    const std::pair<const char*, numberattr::AreaParts> cases[] = {
        {"北京市", {"北京", ""}},
        {"重庆市", {"重庆", ""}},
        {"江苏省常州市", {"江苏", "常州"}},
        {"内蒙古呼和浩特市", {"内蒙古", "呼和浩特"}},
        {"新疆乌鲁木齐市", {"新疆", "乌鲁木齐"}},
        {"海南省海口市", {"海南", "海口"}},
        // Several cities: every one loses its "市", each is named once.
        {"陕西省西安市、咸阳", {"陕西", "西安、咸阳"}},
        {"陕西西安市、咸阳市", {"陕西西安、咸阳", ""}},
        {"湖南省长沙市、湘潭市、株州市", {"湖南", "长沙、湘潭、株州"}},
        {"湖北省襄樊市、襄樊市", {"湖北", "襄樊"}},
        {"西藏阿里地区、普兰县", {"西藏", "阿里地区、普兰县"}},
        {"四川成都", {"四川成都", ""}},
    };
    for (const auto& [text, parts] : cases) EXPECT_EQ(numberattr::splitDescription(text), parts) << text;
}

TEST(NumberAttrSourceTest, CarrierSegments) {
    // 170 is empty because its carriers differ by block; ShortPrefixesNameOnlyWhatTheyShare looks
    // up 1700 and 1705 and finds two different ones.
    const std::pair<int, const char*> cases[] = {
        {138, "移动"}, {186, "联通"}, {189, "电信"}, {192, "广电"}, {166, "联通"}, {162, "电信"},
        {165, "移动"}, {199, "电信"}, {148, "移动"}, {170, ""},     {154, ""},     {179, ""},
    };
    for (const auto& [segment, carrier] : cases) EXPECT_EQ(numberattr::carrierOfSegment(segment), carrier) << segment;
}

// A prefix carries only the items all its numbers share: a mixed block names no
// place, a block whose numbers share the province names only that.
TEST(NumberAttrSourceTest, PrefixesCarryOnlyWhatAllTheirNumbersShare) {
    const std::string beijing = "a1:北京;a2:;ac:8610", shanghai = "a1:上海;a2:;ac:8621";
    const std::string changzhou = "a1:江苏;a2:常州;ac:86519", wuxi = "a1:江苏;a2:无锡;ac:86510";
    std::map<std::string, std::string> leaves;
    // The leaves are 1300 to 1399. Two exceptions then overwrite some: 1342 alone, and 1350 to
    // 1359 split between two cities of one province.
    for (int i = 0; i < 100; ++i) leaves[std::to_string(1300 + i)] = beijing;  // most of 13 is Beijing
    leaves["1342"] = shanghai;
    for (int i = 50; i < 60; ++i) leaves[std::to_string(1300 + i)] = i < 55 ? changzhou : wuxi;
    // The root "13" is mixed, so its shared value has only empty items. That equals the inherited
    // value, and no entry for "13" is expected.
    const auto entries = numberattr::compressPrefixes(leaves, "13", "a1:;a2:;ac:");
    std::vector<std::pair<std::string, std::string>> expected = {
        {"130", beijing}, {"131", beijing}, {"132", beijing}, {"133", beijing}};
    // 1342 leaves 134 with nothing in common, so 134 itself gets no entry and its ten leaves are
    // listed singly.
    for (int i = 0; i < 10; ++i) expected.emplace_back("134" + std::to_string(i), i == 2 ? shanghai : beijing);
    // 135 shares only the province. Its leaves still need entries of their own, since each full
    // value differs from this one.
    expected.emplace_back("135", "a1:江苏;a2:;ac:");
    for (int i = 0; i < 10; ++i) expected.emplace_back("135" + std::to_string(i), i < 5 ? changzhou : wuxi);
    for (const char* key : {"136", "137", "138", "139"}) expected.emplace_back(key, beijing);
    EXPECT_EQ(entries, expected);
    // All alike: one entry at the root.
    std::map<std::string, std::string> alike = {{"1300", beijing}, {"1301", beijing}};
    // When all leaves agree the recursion stops at the root, so neither "1300" nor "1301" appears.
    EXPECT_EQ(numberattr::compressPrefixes(alike, "130", "a1:;a2:;ac:"),
              (std::vector<std::pair<std::string, std::string>>{{"130", beijing}}));
}

// Opens the generated image once for the whole suite. The attribution data and the options are
// shared state outside the fixture, so the teardown closes the one and resets the other.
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
        // The data is closed before the file it was opened from. file_ is still null if the image
        // could not be opened, hence the check.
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
    // Area codes come back with 86 in front and without the leading 0 that was dialled: 0519 gives
    // 86519. A foreign number has a country name but no area code.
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

// A partly typed mobile names its carrier, and a place only when every number
// under the prefix is there.
TEST_F(GeneratedDataTest, ShortPrefixesNameOnlyWhatTheyShare) {
    // Three digits after +86 give a carrier but no place, as the numbers below lie in different
    // areas. "+861380013" has all seven digits of a block, so its place is known as well.
    const std::pair<const char*, const char*> cases[] = {
        {"+86138", "移动"},  {"+86186", "联通"},  {"+86199", "电信"},         {"+86192", "广电"},
        {"+861700", "电信"}, {"+861705", "移动"}, {"+861380013", "北京移动"},
    };
    for (const auto& [key, text] : cases) {
        // A fresh result for each key keeps items of the previous lookup out of the comparison.
        tallis::AttrResult result;
        ASSERT_TRUE(tallis::queryNumberAttribution(key, result)) << key;
        EXPECT_EQ(result.getFullArea(true) + result.getTelecome(), text) << key;
    }
}

}  // namespace
