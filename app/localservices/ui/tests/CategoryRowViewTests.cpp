/*
 * Checks how a home-page style row picks its three items from a section by row index, divides its
 * width among the cells and decides on a header and a tag. The fixture builds a section of
 * numbered items and reads the titles back out of a row's cells. Tests pass a frame, that section,
 * an index path and a home-page flag to initWithFrame, then look at the views it made or feed the
 * row again through a reset.
 */
#include <gtest/gtest.h>

#include "app/localservices/ui/NewCategoryRowView.h"
#include "app/localservices/tests/LocalServicesTestSupport.h"
#include "platform/foundation/Device.h"

namespace {

class CategoryRowViewTest : public LocalServicesTest {
protected:
    // The prefix tells two sections apart after a reset: "n" items cannot be mistaken for leftover
    // "c" ones.
    static std::shared_ptr<SectionNewCategory> section(int items, const std::string& prefix = "c") {
        auto s = std::make_shared<SectionNewCategory>();
        s->title = "服务";
        for (int i = 0; i < items; ++i) {
            auto item = std::make_shared<NewCategoryItem>();
            item->title = prefix + std::to_string(i);
            s->categories.push_back(item);
        }
        return s;
    }
    // A cell without an item reads "-", so padding differs from a missing cell. Titles are
    // dereferenced unchecked, so every item needs one, as section() ensures.
    static std::vector<std::string> shown(const NewCategoryRowView& row) {
        std::vector<std::string> out;
        for (const auto& cell : row.categorySubViews()) out.push_back(cell->item() ? *cell->item()->title : "-");
        return out;
    }
};

TEST_F(CategoryRowViewTest, ColumnsShareTheWidthWithTheFirstOnesAPointWider) {
    // The remainder goes out one point at a time from the left: 320 is 3 * 106 + 2, so two cells
    // get 107, while 322 is 3 * 107 + 1, so only the first is wider.
    for (auto [width, widths] : {std::pair{320.0, std::array<double, 3>{107, 107, 106}},
                                 {375.0, {125, 125, 125}},
                                 {414.0, {138, 138, 138}},
                                 {322.0, {108, 107, 107}}}) {
        SCOPED_TRACE(width);
        auto row = NewCategoryRowView::initWithFrame({0, 0, width, 90}, section(3), {0, 1}, true);
        double x = 0;
        for (int c = 0; c < 3; ++c) {
            const auto frame = row->categorySubViews()[c]->frame();
            EXPECT_EQ(widths[c], frame.size.width);
            EXPECT_EQ(x, frame.origin.x);
            // Each cell must start exactly where the previous one ended, leaving no gap or
            // overlap.
            x += frame.size.width;
        }
    }
}

TEST_F(CategoryRowViewTest, SevenItemsMakeThreeRowsAndOnlyTheHomePagesFirstRowHasTheHeader) {
    auto data = section(7);
    auto first = NewCategoryRowView::initWithFrame({0, 0, 320, 130}, data, {4, 0}, true);
    auto second = NewCategoryRowView::initWithFrame({0, 0, 320, 95}, data, {4, 1}, true);
    auto third = NewCategoryRowView::initWithFrame({0, 0, 320, 95}, data, {4, 2}, true);
    EXPECT_EQ((std::vector<std::string>{"c0", "c1", "c2"}), shown(*first));
    EXPECT_EQ((std::vector<std::string>{"c3", "c4", "c5"}), shown(*second));
    // Row r starts at item 3 * r, so row 2 starts at item 6, the last of seven, and its other two
    // cells stay empty.
    EXPECT_EQ((std::vector<std::string>{"c6", "-", "-"}), shown(*third));
    EXPECT_EQ(6, first->tag());
    ASSERT_NE(nullptr, first->headerLabel());
    EXPECT_EQ("服务", first->headerLabel()->text());
    // The 130-point frame splits into 35 for the header and 95 for the container, the full height
    // of a row without a header.
    EXPECT_EQ(35, first->container()->frame().origin.y);
    EXPECT_EQ(95, first->container()->frame().size.height);
    EXPECT_EQ(5, second->tag());
    EXPECT_EQ(nullptr, second->headerLabel());

    // The extension page's first row: no header, tag 5, while the home page looks for 6.
    auto extension = NewCategoryRowView::initWithFrame({0, 0, 320, 95}, data, {0, 0}, false);
    EXPECT_EQ(5, extension->tag());
    EXPECT_EQ(nullptr, extension->headerLabel());
    EXPECT_EQ(6, NewCategoryRowView::getCategoryTag({0, 0}));
    EXPECT_EQ(5, NewCategoryRowView::getCategoryTag({0, 3}));
}

TEST_F(CategoryRowViewTest, AResetFeedsTheSameCellsAndAnEmptySectionMakesNone) {
    auto row = NewCategoryRowView::initWithFrame({0, 0, 320, 95}, section(7), {0, 1}, true);
    const auto cells = row->categorySubViews();
    row->resetDataWithCategoryItem(section(4, "n"), {2, 0});
    // This compares the pointers saved before the reset, so rebuilt cells would fail even with the
    // right titles.
    EXPECT_EQ(cells, row->categorySubViews());
    EXPECT_EQ((std::vector<std::string>{"n0", "n1", "n2"}), shown(*row));
    // The row was built for row 1, so 0 shows that the reset also passes the new index path on to
    // its cells.
    EXPECT_EQ(0, cells[2]->rowIndex());
    EXPECT_EQ(2, cells[2]->columnIndex());

    auto empty = NewCategoryRowView::initWithFrame({0, 0, 320, 95}, section(0), {0, 1}, true);
    EXPECT_TRUE(empty->categorySubViews().empty());
    EXPECT_TRUE(empty->container()->subviews().empty());
    // A reset fills existing cells but creates none, so a row built from an empty section stays
    // empty even when given three items.
    empty->resetDataWithCategoryItem(section(3), {0, 0});
    EXPECT_TRUE(empty->container()->subviews().empty());
}

}  // namespace
