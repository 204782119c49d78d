#pragma once
// One recommended service of the home page: an icon with its title under it, an optional
// mark over the cell (red point, badge or label), a pressed look, and a tap that opens the
// service's page. The icon comes from the current activity's picture for the cell's
// position or the web bundle, then the image cache, then a download.
#include <memory>
#include <optional>
#include <string>

#include "app/localservices/IndexItems.h"
#include "app/localservices/ui/YPUIView.h"

class RecommendHighLightView;
namespace platform {
class Image;
}

class RecommendCellView : public YPUIView {
public:
    explicit RecommendCellView(const platform::Rect& frame) : YPUIView(frame) {}
    static std::shared_ptr<RecommendCellView> initWithFrame(const platform::Rect& frame,
                                                            std::shared_ptr<CategoryItem> data);
    std::string className() const override { return "RecommendCellView"; }

    // n: the item's position in the recommendation list, counting from 1. Loads the icon,
    // shows or clears the mark and redraws.
    void drawViewWithIndex(int32_t n);
    // A reused cell: shows another entry at another position (icon, title and mark).
    void resetWithCategoryData(std::shared_ptr<CategoryItem> data, int32_t n);
    // The mark only, for the entry's current state.
    void redrawHighLight();
    void drawHighLightView(const std::optional<HighLightItem>& item);
    void doClick() override;
    void drawRect(const platform::Rect& rect) override;

    const std::shared_ptr<CategoryItem>& categoryData() const { return categoryData_; }
    void setCategoryData(std::shared_ptr<CategoryItem> data) { categoryData_ = std::move(data); }
    const std::shared_ptr<platform::Image>& icon() const { return icon_; }
    void setIcon(std::shared_ptr<platform::Image> icon) { icon_ = std::move(icon); }
    const std::shared_ptr<RecommendHighLightView>& highLightView() const { return highLightView_; }
    const std::string& url() const { return url_; }
    // The icon's square in the cell's drawing.
    platform::Rect iconBox() const;

private:
    std::shared_ptr<CategoryItem> categoryData_;
    std::shared_ptr<platform::Image> icon_;
    std::string url_;
    std::shared_ptr<RecommendHighLightView> highLightView_;
};
