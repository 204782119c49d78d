/*
 * Checks how an index document is turned into groups, how groups from several documents are
 * merged, and how they are ordered. The tests build documents as JSON text, read them through
 * IndexData and compare the outcome as short layout strings. Reading does more than return an
 * object: it stores two lists in user defaults and the coupon query id in UIDataManager, so later
 * steps of a test see what earlier reads left there. Merging takes the black list from user
 * defaults, which is why a test sets it before the merge.
 */
#include <gtest/gtest.h>

#include "app/foundation/UserDefaultsManager.h"
#include "app/localservices/IndexData.h"
#include "app/localservices/UIDataManager.h"
#include "app/localservices/tests/LocalServicesTestSupport.h"

using platform::Value;

namespace {

class IndexDataTest : public LocalServicesTest {
protected:
    // A search group at index 1 holding one record gives "search@1x1". The last number is the size
    // of the record list, so a group that was read without records shows as x0.
    static std::vector<std::string> layout(const IndexData& data) {
        std::vector<std::string> out;
        for (const auto& g : data.groupArray)
            out.push_back(g->sectionType + "@" + std::to_string(g->index) + "x" +
                          std::to_string(g->sectionArray.size()));
        return out;
    }
    // The ids become tiles whose one itemCategory section holds an empty entry, which is enough to
    // make a tile valid. The count of 9 is above the number of tiles used here, so no "more" tile
    // gets in the way.
    static std::string categoryGroup(int index, const std::vector<std::string>& ids) {
        std::string tiles;
        for (const auto& id : ids)
            tiles += (tiles.empty() ? "" : ",") + std::string(R"({"identifier":")") + id +
                     R"(","sections":[{"type":"itemCategory","itemCategories":[{}]}]})";
        return R"({"type":"category","count":9,"index":)" + std::to_string(index) + R"(,"categories":[)" + tiles + "]}";
    }
};

TEST_F(IndexDataTest, EverySectionTypeGivesItsGroups) {
    // A list left by an earlier read. The document's black-list section carries no list, so
    // reading it must remove this one instead of leaving it in force.
    UserDefaultsManager::setObjectForKey(Value(Value::Array{Value("old")}), "index_category_black_list");
    IndexData data = IndexData::initWithJson(json(kEverySectionDocument));
    // The second search section is missing because its filter names "ios" and the comparison minds
    // case. The three coupons become a group each, at index 100 although the document says 10.
    // Entries that are not objects are not counted: banner and recommend hold two records, not
    // three.
    EXPECT_EQ((std::vector<std::string>{"search@1x1", "banner@2x2", "announcement@3x2", "activity@4x0", "recommend@5x2",
                                        "category@6x1", "category_black_list@7x0", "separator@8x1", "favourite@9x1",
                                        "coupon@100x1", "coupon@100x1", "coupon@100x1", "footer@11x0"}),
              layout(data));
    for (const auto& g : data.groupArray) EXPECT_EQ(0, g->current);
    // The lists are stored as the document holds them: absent here.
    EXPECT_FALSE(UserDefaultsManager::arrayForKey("index_category_black_list").has_value());
    EXPECT_FALSE(UserDefaultsManager::arrayForKey("index_request_activity").has_value());
    EXPECT_EQ(std::optional<std::string>("q-2"), UIDataManager::instance().queryId());
    // Nine groups come before the coupons, so position 10 is the second coupon, c2. It carries the
    // title and query id of the section it came from.
    auto coupon = std::dynamic_pointer_cast<SectionCoupon>(data.groupArray[10]->sectionArray[0]);
    ASSERT_TRUE(coupon);
    EXPECT_EQ("优惠", coupon->title.value_or(""));
    EXPECT_EQ("q-2", coupon->queryId.value_or(""));
    EXPECT_EQ("c2", coupon->coupon->identifier.value_or(""));
    EXPECT_FALSE(coupon->isFirst);

    IndexData lists = IndexData::initWithJson(json(
        R"({"sections":[{"type":"activity","activityIcons":[{"iconZipLink":"z"}]},{"type":"category_black_list","category_black_list":["A"]},
                        {"type":"coupon","coupons":[],"query_id":"ignored"}]})"));
    EXPECT_EQ(Value(Value::Array{Value("A")}), Value(*UserDefaultsManager::arrayForKey("index_category_black_list")));
    EXPECT_EQ(1u, UserDefaultsManager::arrayForKey("index_request_activity")->size());
    EXPECT_EQ(std::optional<std::string>("q-2"), UIDataManager::instance().queryId());  // empty coupons: kept
}

TEST_F(IndexDataTest, PositionsAndWhatIsNotAnIndex) {
    // A missing index and one given as text both read as 0, 3.7 becomes 3, and -1 is kept. Equal
    // indexes stay in document order, so x precedes w and y precedes v. The bare string gives no
    // group.
    IndexData data = IndexData::initWithJson(json(
        R"({"sections":[{"type":"footer","index":5},{"type":"x"},{"type":"y","index":3.7},{"type":"z","index":-1},
                        {"type":"w","index":"2"},"skip",{"type":"v","index":3},{"type":"gone","filter":{"os":"ios"}}]})"));
    data.sortWithIndex();
    EXPECT_EQ((std::vector<std::string>{"z@-1x0", "x@0x0", "w@0x0", "y@3x0", "v@3x0", "footer@5x0"}), layout(data));
    // A wrong type at the top or under "sections" yields an empty list of groups, so a parsed
    // value can be handed over without a check of its shape.
    for (const Value& notIndex : {json("[]"), Value(3), json(R"({"sections":{}})"), json("{}"), Value()})
        EXPECT_TRUE(IndexData::initWithJson(notIndex).groupArray.empty());
}

TEST_F(IndexDataTest, MergeTakesValidCopiesAndAppliesTheBlackList) {
    IndexData every = IndexData::initWithJson(json(kEverySectionDocument));
    IndexData merged;
    merged.mergeWithOther(nullptr);
    merged.mergeWithOther(&every);
    // Groups without a valid section (activity, black list, footer) never arrive; the
    // recommendation with an invalid entry arrives without it.
    EXPECT_EQ(
        (std::vector<std::string>{"search@1x1", "banner@2x2", "announcement@3x2", "recommend@5x2", "category@6x1",
                                  "separator@8x1", "favourite@9x1", "coupon@100x1", "coupon@100x1", "coupon@100x1"}),
        layout(merged));
    // Position 3 is the recommend group. Its second record was read with r3, whose filter names
    // android, and r4; the valid copy keeps r4 alone.
    auto recommend = std::dynamic_pointer_cast<SectionRecommend>(merged.groupArray[3]->sectionArray[1]);
    EXPECT_EQ(1u, recommend->recommends.size());
    EXPECT_NE(every.groupArray[0]->sectionArray[0], merged.groupArray[0]->sectionArray[0]);  // copies

    // Ties keep merge order: local before network.
    IndexData local = IndexData::initWithJson(
        json(R"({"sections":[{"type":"separator","index":2,"attrs":{"filter":{"os":"iOS"}}}]})"));
    IndexData network =
        IndexData::initWithJson(json(R"({"sections":[{"type":"search","index":2},{"type":"search","index":1}]})"));
    // The separator and one search group tie at index 2. The sort has to be stable to keep the
    // separator, merged first, in front, while the search group at index 1 still moves ahead of
    // both.
    IndexData page;
    page.mergeWithOther(&local);
    page.mergeWithOther(&network);
    page.sortWithIndex();
    EXPECT_EQ((std::vector<std::string>{"search@1x1", "separator@2x1", "search@2x1"}), layout(page));

    // Black list {A}: a category of A and B keeps B; one of A alone is left out; an
    // invalid tile is not brought back by the black-list path.
    IndexData categories = IndexData::initWithJson(
        json(R"({"sections":[)" + categoryGroup(1, {"A", "B"}) + "," + categoryGroup(2, {"A"}) + "]}"));
    // This tile has no sections, which makes it invalid, and it is not on the black list.
    std::dynamic_pointer_cast<SectionNewCategory>(categories.groupArray[0]->sectionArray[0])
        ->categories.push_back(NewCategoryItem::initWithJson(json(R"({"identifier":"C"})")));
    // Set after the documents are read, since a document with a black-list section would replace
    // it.
    UserDefaultsManager::setObjectForKey(Value(Value::Array{Value("A")}), "index_category_black_list");
    IndexData filtered;
    filtered.mergeWithOther(&categories);
    ASSERT_EQ((std::vector<std::string>{"category@1x1"}), layout(filtered));
    auto kept = std::dynamic_pointer_cast<SectionNewCategory>(filtered.groupArray[0]->sectionArray[0]);
    ASSERT_EQ(1u, kept->categories.size());
    EXPECT_EQ("B", kept->categories[0]->identifier.value_or(""));
    // The count goes into the filtered copy unchanged: still 9 with one tile left.
    EXPECT_EQ(std::optional<int64_t>(9), kept->count);
    // An empty list blocks nothing. Both groups arrive and the first has A and B again, so the
    // filtered merge did not alter its source. C stays out, hence two tiles and not three.
    UserDefaultsManager::setObjectForKey(Value(Value::Array{}), "index_category_black_list");
    IndexData unfiltered;
    unfiltered.mergeWithOther(&categories);
    EXPECT_EQ((std::vector<std::string>{"category@1x1", "category@2x1"}), layout(unfiltered));
    EXPECT_EQ(
        2u,
        std::dynamic_pointer_cast<SectionNewCategory>(unfiltered.groupArray[0]->sectionArray[0])->categories.size());
}

}  // namespace
