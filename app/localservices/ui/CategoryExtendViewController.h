#pragma once
// The page behind a category tile: the tiles that did not fit on the home page ("更多"), a
// category's sub-categories with their services, or a group of recommended services, laid
// out once, when the view loads, in one scroll view under the header bar. The cells
// handle the taps; the page records nothing itself.
#include <memory>

#include "app/uikit/pages/FennickViewController.h"
#include "platform/ui/ScrollView.h"

class NewCategoryItem;
class SectionNewCategory;

class CategoryExtendViewController : public FennickViewController, public platform::ScrollViewDelegate {
public:
    static constexpr double kTileRowHeight = 100;  // times the layout scale
    static constexpr double kSectionGap = 10;

    std::string className() const override { return "CategoryExtendViewController"; }

    // Set before the view loads; a later change shows nothing new.
    const std::shared_ptr<NewCategoryItem>& item() const { return item_; }
    void setItem(std::shared_ptr<NewCategoryItem> item) { item_ = std::move(item); }

    void loadView() override;
    void scrollViewDidScroll(platform::ScrollView&) override {}

    const std::shared_ptr<platform::ScrollView>& scrollView() const { return scrollView_; }
    // The tiles shown by the "更多" and recommended layouts (none for the others).
    const std::shared_ptr<SectionNewCategory>& tileSection() const { return tileSection_; }

private:
    // Rows of three tiles from y 0; the height they reach.
    double layoutTiles(const std::shared_ptr<SectionNewCategory>& section, double width);
    double layoutSubCategories(double width);

    std::shared_ptr<NewCategoryItem> item_;
    std::shared_ptr<platform::ScrollView> scrollView_;
    std::shared_ptr<SectionNewCategory> tileSection_;
};
