/*
 * Checks the records inside the groups: which tiles a category shows, which entries are valid,
 * when a highlight mark appears, how flags and colours are read, and which icon paths are
 * accepted. Records are built straight from JSON, without an index document around them, and asked
 * under a fake clock that the tests move between questions. Two results are kept outside the
 * records and outlast them: a category's overflow in UIDataManager and the tapped keys in
 * IndexJsonUtils.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include "app/localservices/IndexJsonUtils.h"
#include "app/localservices/IndexSections.h"
#include "app/localservices/UIDataManager.h"
#include "app/localservices/tests/LocalServicesTestSupport.h"
#include "app/web/WebPagesState.h"
#include "platform/foundation/Files.h"

using platform::Value;

namespace {

class IndexRecordsTest : public LocalServicesTest {
protected:
    // A tile with one valid sub-category entry (or none, which makes it invalid).
    static std::string tile(const std::string& id, bool valid = true) {
        // The two kinds of tile differ just in the entry's filter. The system "other" does not
        // match, which leaves the tile without a valid entry and so invalid itself.
        return R"({"identifier":")" + id + R"(","name":")" + id +
               R"(","sections":[{"type":"itemCategory","itemCategories":[)" +
               (valid ? R"({"identifier":"x"})" : R"({"identifier":"x","filter":{"os":"other"}})") + "]}]}";
    }
    // The "+" comes from the tile's type, so a "more" tile cannot be mistaken for an ordinary one
    // with the same title.
    static std::vector<std::string> names(const std::vector<std::shared_ptr<NewCategoryItem>>& tiles) {
        std::vector<std::string> out;
        for (const auto& t : tiles) out.push_back(t->title.value_or("?") + (t->type == "item_more" ? "+" : ""));
        return out;
    }
};

TEST_F(IndexRecordsTest, CategoryCountShowsTilesThenAMoreTile) {
    const std::string A = tile("A"), B = tile("B"), C = tile("C"), D = tile("D"), E = tile("E");
    // With count 3 and five tiles, A, B and C are shown, a "more" tile follows, and D and E
    // overflow. Exactly three tiles need no "more" tile. A missing count works like 0, so
    // everything overflows, while -1 sets no limit.
    struct Case {
        std::string count;  // the "count" member, or "" for none
        std::string tiles;
        std::vector<std::string> shown;  // "+": the "more" tile, titled "更多"
        std::vector<std::string> overflow;
    } cases[] = {
        {R"("count":3,)", A + "," + B + "," + C + "," + D + "," + E, {"A", "B", "C", "更多+"}, {"D", "E"}},
        {R"("count":3,)", A + "," + B + "," + C, {"A", "B", "C"}, {}},
        {R"("count":3,)", A + "," + B + "," + C + "," + D, {"A", "B", "C", "更多+"}, {"D"}},
        {"", A + "," + B, {"更多+"}, {"A", "B"}},
        {R"("count":0,)", A + "," + B, {"更多+"}, {"A", "B"}},
        {R"("count":-1,)", A + "," + B + "," + C + "," + D, {"A", "B", "C", "D"}, {}},
        {R"("count":2,)", A + "," + tile("bad", false) + ",7," + B + "," + C, {"A", "B", "更多+"}, {"C"}},
    };
    for (const auto& c : cases) {
        // A known tile in the extension list tells a list that was left alone from one that was
        // emptied.
        const std::vector<std::shared_ptr<NewCategoryItem>> before{NewCategoryItem::initWithJson(json(tile("old")))};
        UIDataManager::instance().setCategoryExtendData(before);
        // The count text brings its own comma or is empty, so the joined text is valid JSON either
        // way. Invalid tiles and non-objects go before the count is applied: in the last row the
        // bad tile and the 7 take no place, so A and B are shown and C overflows.
        auto section = SectionNewCategory::initWithJson(json("{" + c.count + R"("categories":[)" + c.tiles + "]}"));
        EXPECT_EQ(c.shown, names(section->categories)) << c.count << c.tiles;
        // With nothing overflowing the extension list keeps what it held.
        EXPECT_EQ(c.overflow.empty() ? std::vector<std::string>{"old"} : c.overflow,
                  names(UIDataManager::instance().categoryExtendData()));
    }
    // Position 1 is the "more" tile behind A. Since it bears B's identifier, its type and not its
    // identifier sets it apart.
    auto more = SectionNewCategory::initWithJson(json(R"({"count":1,"categories":[)" + A + "," + B + "]}"));
    EXPECT_EQ("B", more->categories[1]->identifier.value_or(""));  // the "more" tile is made from the overflow's first
}

TEST_F(IndexRecordsTest, ValidityAndValidCopiesOfSectionsAndItems) {
    // Sections drop this entry at different moments. Recommendations and classic categories keep
    // it when read and leave it out of the valid copy; favourites drop it while reading, so it can
    // return there only through a new read.
    const char* invalid = R"({"identifier":"no","filter":{"os":"other"}})";
    auto recommend =
        SectionRecommend::initWithArray(json(std::string("[{\"identifier\":\"r\"},") + invalid + "]").arrayValue());
    ASSERT_EQ(2u, recommend->recommends.size());  // kept when read
    auto copy = std::dynamic_pointer_cast<SectionRecommend>(recommend->validCopy());
    ASSERT_EQ(1u, copy->recommends.size());
    EXPECT_NE(recommend->recommends[0], copy->recommends[0]);  // a copy, not the entry

    auto classic = SectionCategory::initWithJson(
        json(std::string(R"({"name":"n","items":[{"identifier":"a"},)") + invalid + "]}"));
    EXPECT_EQ(2u, classic->items.size());
    EXPECT_EQ(1u, std::dynamic_pointer_cast<SectionCategory>(classic->validCopy())->items.size());
    // Held by a pointer of its own, because the loop replaces the list it came from, at first with
    // an empty one.
    const auto entry = classic->items[0];
    // Rows round up: three entries fill one row, a fourth starts the second, and no entries give
    // no row.
    for (auto [n, rows] : {std::pair{0, 0}, {3, 1}, {4, 2}}) {
        classic->items.assign(n, entry);
        EXPECT_EQ(rows, classic->getRowCount());
    }

    auto favourites =
        SectionFavourite::initWithJson(json(std::string(R"({"favourites":[{"identifier":"f"},"x",)") + invalid + "]}"));
    EXPECT_EQ(1u, favourites->favouriteItems.size());  // dropped for good when invalid at reading
    // Text in place of the list gives an invalid section, not an error.
    EXPECT_FALSE(SectionFavourite::initWithJson(json(R"({"favourites":"none"})"))->isValid());

    // Validity is worked out at each call. The same object fails at second 1000 and passes at
    // 2000, the first second of its window, so an answer must not be kept for later.
    auto coupon = SectionCoupon::initWithJson(json(R"({"title":"T","filter":{"start":2000}})"));
    EXPECT_FALSE(coupon->isValid());
    at(2000);
    EXPECT_TRUE(coupon->isValid());
    EXPECT_FALSE(coupon->coupon->distance.has_value());

    // An empty entry is enough under "itemCategory", but the type "other" makes the sub-category
    // invalid whatever it holds.
    auto sub = SubCategoryItem::initWithJson(json(R"({"type":"other","itemCategories":[{}]})"));
    EXPECT_FALSE(sub->isValid());
    EXPECT_FALSE(NewCategoryItem::initWithJson(json(R"({"sections":[]})"))->isValid());
    // The window runs from second 1 up to 11 and is long over at 2000. Without the filter the same
    // kind of item passes.
    auto activity = ActivityItem::initWithJson(json(R"({"iconZipLink":"z","filter":{"start":1,"duration":10}})"));
    EXPECT_FALSE(activity->isValid());
    EXPECT_TRUE(ActivityItem::initWithJson(json(R"({"iconZipLink":"z"})"))->isValid());
}

TEST_F(IndexRecordsTest, HighlightWindowOnItemsAndTheirCopies) {
    // A mark needs a style that is not empty. The window is then half open: start 1000 with
    // duration 60 shows it from 1000 through 1059, and a missing duration leaves no end. The start
    // 2200000000 is above 2147483647, the largest signed 32-bit number.
    struct Case {
        const char* item;
        double now;
        bool shown;
    } cases[] = {
        {R"({"highlightStyle":"redpoint","highlightStart":1000,"highlightDuration":60})", 999, false},
        {R"({"highlightStyle":"redpoint","highlightStart":1000,"highlightDuration":60})", 1000, true},
        {R"({"highlightStyle":"redpoint","highlightStart":1000,"highlightDuration":60})", 1059, true},
        {R"({"highlightStyle":"redpoint","highlightStart":1000,"highlightDuration":60})", 1060, false},
        {R"({"highlightStyle":"redpoint"})", 5, true},  // no window: always
        {R"({"highlightStyle":"redpoint","highlightStart":1000})", 99999999, true},
        {R"({"highlightStyle":"","highlightStart":1000})", 1000, false},
        {R"({"highlightStart":1000})", 1000, false},
        // Past 2038: 64-bit seconds.
        {R"({"highlightStyle":"normal","highlightStart":2200000000,"highlightDuration":60})", 2199999999.0, false},
        {R"({"highlightStyle":"normal","highlightStart":2200000000,"highlightDuration":60})", 2200000030.0, true},
    };
    for (const auto& c : cases) {
        at(c.now);
        const Value item = json(c.item);
        // The home page shows copies: they must answer as the entries read.
        auto category = CategoryItem::initWithJson(item);
        // Copying has to carry the style, the start and the duration; a copy that lost one of them
        // would give a different answer in some row.
        auto tileCopy = std::make_shared<NewCategoryItem>(*NewCategoryItem::initWithJson(item));
        auto favouriteCopy = std::make_shared<FavouriteItem>(*FavouriteItem::initWithJson(item));
        EXPECT_EQ(c.shown, category->shouldShowHighLight()) << c.item << " at " << c.now;
        EXPECT_EQ(c.shown, std::make_shared<CategoryItem>(*category)->shouldShowHighLight()) << c.item;
        EXPECT_EQ(c.shown, tileCopy->shouldShowHighLight()) << c.item;
        EXPECT_EQ(c.shown, favouriteCopy->shouldShowHighLight()) << c.item;
    }
}

TEST_F(IndexRecordsTest, HideOnClickAndColourFields) {
    // A number other than 0 sets the flag, 2.5 included. Text does not, so "true" in quotes leaves
    // it off.
    struct Flag {
        const char* value;
        bool set;
    } flags[] = {{"true", true}, {"1", true}, {"2.5", true}, {"false", false}, {"0", false}, {"\"true\"", false}};
    for (const auto& f : flags)
        EXPECT_EQ(f.set,
                  CategoryItem::initWithJson(json(std::string(R"({"hiddenOnclick":)") + f.value + "}"))->hiddenOnclick)
            << f.value;
    EXPECT_FALSE(CategoryItem::initWithJson(json("{}"))->hiddenOnclick);

    // Six digits are red, green and blue at full opacity. With eight, the first pair is the alpha:
    // 80 is 128, and 128 / 255 is about 0.502. Four digits, or a value that is not text, give the
    // light grey 0xee / 255, about 0.933.
    struct Colour {
        const char* text;
        platform::Color colour;
    } colours[] = {{"\"#ff0000\"", platform::Color::rgba(1, 0, 0, 1)},
                   {"\"#80ff0000\"", platform::Color::rgba(1, 0, 0, 128 / 255.0)},
                   {"\"#ff00\"", platform::Color::white(0xee / 255.0)},
                   {"12", platform::Color::white(0xee / 255.0)}};
    for (const auto& c : colours) {
        auto item = CategoryItem::initWithJson(json(std::string(R"({"iconBgColor":)") + c.text + "}"));
        // Compared with a tolerance, since the parts are fractions of 255 and may be rounded.
        EXPECT_NEAR(c.colour.red, item->iconBgColor.red, 1e-6) << c.text;
        EXPECT_NEAR(c.colour.green, item->iconBgColor.green, 1e-6) << c.text;
        EXPECT_NEAR(c.colour.alpha, item->iconBgColor.alpha, 1e-6) << c.text;
    }

    // A hide-on-click tile shows its mark whatever its window, until tapped; the tap
    // survives a re-read; a new start shows it again. Without a start too (in copies).
    at(5000);
    const std::string start = R"({"categoryId":"c7","hiddenOnclick":true,"highlightStart":1000,"sections":[]})";
    auto first = NewCategoryItem::initWithJson(json(start));
    // The key joins the category id and the start, so a tap recorded for c7_1000 says nothing
    // about c7_2000. That is how a new start shows the mark again.
    EXPECT_EQ("c7_1000", first->clickHiddenKey());
    EXPECT_TRUE(std::make_shared<NewCategoryItem>(*first)->shouldShowHighLight());
    first->hideClickHiddenInfo();
    EXPECT_FALSE(NewCategoryItem::initWithJson(json(start))->shouldShowHighLight());
    EXPECT_TRUE(NewCategoryItem::initWithJson(json(R"({"categoryId":"c7","hiddenOnclick":true,"highlightStart":2000})"))
                    ->shouldShowHighLight());
    auto noStart = NewCategoryItem::initWithJson(json(R"({"categoryId":"c8","hiddenOnclick":true})"));
    // Without a start the key ends in the literal text "(null)". Taps are stored under this text,
    // so another spelling would lose them.
    EXPECT_EQ("c8_(null)", noStart->clickHiddenKey());
    EXPECT_TRUE(std::make_shared<NewCategoryItem>(*noStart)->shouldShowHighLight());
    auto plain = FavouriteItem::initWithJson(json(R"({"identifier":"f","highlightStart":1})"));
    plain->hideClickHiddenInfo();  // without the flag: nothing recorded
    EXPECT_FALSE(IndexJsonUtils::shouldHideClickHiddenInfo("f_1"));
}

TEST_F(IndexRecordsTest, IconPathsStayInsideTheWorkSpace) {
    const std::string space = WebPagesState::webWorkSpacePath();
    ASSERT_TRUE(platform::Files::createDirectories(space + "/img"));
    // A leading slash means the top of the work space, not of the file system, so both spellings
    // give one path. The image itself was not created: the path is given whether or not the file
    // exists.
    EXPECT_EQ(space + "/img/a.png", LocalServicesFiles::iconFile(std::string("/img/a.png")));
    EXPECT_EQ(space + "/img/a.png", LocalServicesFiles::iconFile(std::string("img/a.png")));
    // A link that lies inside the work space but leads out of it. Its path looks harmless as text,
    // so the check has to follow links.
    ASSERT_EQ(0, symlink("/etc", (space + "/link").c_str()));
    // Paths that climb or lead out of the space give no path at all, not a shortened one. Empty
    // text and bare slashes name no file and are refused too.
    for (const char* bad : {"/../../etc/passwd", "img/../../x", "/link/passwd", "", "///"})
        EXPECT_FALSE(LocalServicesFiles::iconFile(std::string(bad)).has_value()) << bad;
    EXPECT_FALSE(LocalServicesFiles::iconFile(std::nullopt).has_value());
}

}  // namespace
