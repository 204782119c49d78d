#pragma once
// One row of a recommendation section: up to four recommendation cells side by side, the
// spare points of the width going one each to the leftmost cells. Row r shows the entries
// 4r to 4r + 3, numbered from 4r + 1. A reused row shows the entries of the row it is given.
#include <memory>
#include <vector>

#include "app/localservices/IndexSections.h"
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"

class RecommendCellView;

class RecommendRowView : public platform::View {
public:
    static constexpr int kTag = 4;
    static constexpr double kRowHeight = 100;  // times the layout scale

    explicit RecommendRowView(const platform::Rect& frame) : platform::View(frame) {}
    static std::shared_ptr<RecommendRowView> initWithFrame(const platform::Rect& frame,
                                                           std::shared_ptr<SectionRecommend> data,
                                                           platform::IndexPath indexPath);
    std::string className() const override { return "RecommendRowView"; }

    // Numbers the cells 4r + 1 on and draws them.
    void drawView();
    // A reused row: the cells show the entries of that row of that section, numbered anew
    // (cells are made or dropped when the count differs), marks redrawn.
    void resetDataWithRecommendItem(std::shared_ptr<SectionRecommend> data, platform::IndexPath indexPath);

    const std::vector<std::shared_ptr<RecommendCellView>>& cellViews() const { return cellViews_; }
    const std::shared_ptr<SectionRecommend>& sectionRecommend() const { return sectionRecommend_; }
    platform::IndexPath indexPath() const { return indexPath_; }
    // The position numbers the cells were drawn with, left to right.
    const std::vector<int32_t>& cellNumbers() const { return cellNumbers_; }

private:
    std::shared_ptr<platform::View> createViewItemWithFrame(const platform::Rect& frame);
    // The cells' frames for the row asked: one per entry of the row.
    std::vector<platform::Rect> cellFrames(double width, double height) const;

    std::vector<std::shared_ptr<RecommendCellView>> cellViews_;
    std::shared_ptr<SectionRecommend> sectionRecommend_;
    platform::IndexPath indexPath_;
    std::shared_ptr<platform::View> container_;
    std::vector<int32_t> cellNumbers_;
};
