/*
 * Splits a row into up to four recommendation cells and keeps their entries and position numbers
 * in step. The section and index path must be set before any layout, since cellFrames reads both.
 * A reused row keeps its cells when the count is unchanged and otherwise builds a new container.
 */
#include "app/localservices/ui/RecommendRowView.h"

#include <cmath>

#include "app/localservices/ui/RecommendCellView.h"

std::shared_ptr<RecommendRowView> RecommendRowView::initWithFrame(const platform::Rect& frame,
                                                                  std::shared_ptr<SectionRecommend> data,
                                                                  platform::IndexPath indexPath) {
    auto row = std::make_shared<RecommendRowView>(frame);
    row->sectionRecommend_ = std::move(data);
    row->indexPath_ = indexPath;
    row->container_ = row->createViewItemWithFrame(frame);
    row->addSubview(row->container_);
    row->drawView();
    row->setTag(kTag);
    return row;
}

std::vector<platform::Rect> RecommendRowView::cellFrames(double W, double H) const {
    std::vector<platform::Rect> frames;
    const int n = sectionRecommend_ ? static_cast<int>(sectionRecommend_->recommends.size()) : 0;
    if (n == 0) return frames;
    // Whole-point columns: a width of 322 gives b = 80 and e = 2, so the widths are 81, 81, 80, 80
    // and the cells start at 0, 81, 162 and 242.
    const double b = std::trunc(W / 4);
    double e = std::trunc(W - 4 * b), x = 0;
    // Stops at the last entry: with 6 entries, row 1 gets two frames, still a quarter of the width
    // each.
    for (int c = 0; c < 4 && indexPath_.row * 4 + c < n; ++c) {
        const double width = e > 0 ? b + 1 : b;
        e -= 1;
        frames.push_back({x, 0, width, H});
        x += width;
    }
    return frames;
}

std::shared_ptr<platform::View> RecommendRowView::createViewItemWithFrame(const platform::Rect& frame) {
    auto container = std::make_shared<platform::View>(frame);
    // Emptied first, because a rebuild would otherwise keep the old container's cells in the list.
    cellViews_.clear();
    const auto frames = cellFrames(frame.size.width, frame.size.height);
    for (size_t c = 0; c < frames.size(); ++c) {
        // The index is within the list because cellFrames returns one frame per existing entry,
        // and none without a section.
        auto cell = RecommendCellView::initWithFrame(frames[c], sectionRecommend_->recommends[indexPath_.row * 4 + c]);
        cellViews_.push_back(cell);
        container->addSubview(cell);
    }
    return container;
}

void RecommendRowView::drawView() {
    // Numbers count from 1 across the whole section, so row 1 begins at 5.
    int32_t n = indexPath_.row * 4 + 1;
    cellNumbers_.clear();
    for (const auto& cell : cellViews_) {
        cellNumbers_.push_back(n);
        cell->drawViewWithIndex(n++);
    }
}

void RecommendRowView::resetDataWithRecommendItem(std::shared_ptr<SectionRecommend> data,
                                                  platform::IndexPath indexPath) {
    sectionRecommend_ = std::move(data);
    indexPath_ = indexPath;
    const auto frames = cellFrames(container_->frame().size.width, container_->frame().size.height);
    // Comparing counts is enough while the width stays the same, as a frame depends only on the
    // width and the column.
    if (frames.size() != cellViews_.size()) {
        container_->removeFromSuperview();
        // The old container is still held here after leaving the row, so its frame can be reused
        // for the new one.
        container_ = createViewItemWithFrame(container_->frame());
        addSubview(container_);
        drawView();
        return;
    }
    // Same number of cells: each shows its new entry and number (icon, title and mark).
    cellNumbers_.clear();
    for (size_t c = 0; c < cellViews_.size(); ++c) {
        const int32_t i = indexPath_.row * 4 + static_cast<int32_t>(c);
        cellNumbers_.push_back(i + 1);
        cellViews_[c]->resetWithCategoryData(sectionRecommend_->recommends[i], i + 1);
    }
}
