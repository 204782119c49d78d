#pragma once
// The highlight marks a cell lays over itself: a red point, a ribbon across the top-right
// corner with the item's hot key along it, or (for recommendation cells) a red badge or
// rounded label with the hot key in white. The cell passes the positions; the mark draws.
#include <memory>
#include <optional>
#include <vector>

#include "app/localservices/IndexItems.h"
#include "platform/ui/View.h"

class VerticallyAlignedLabel;
namespace platform {
class GraphicsContext;
}

class HighLightView : public platform::View {
public:
    explicit HighLightView(const platform::Rect& frame) : platform::View(frame) {}
    // A transparent mark over that frame with its (hidden) ribbon label.
    static std::shared_ptr<HighLightView> initWithFrame(const platform::Rect& frame);
    std::string className() const override { return "HighLightView"; }

    // Replaces the mark and asks for a redraw; no item clears it.
    void drawView(std::optional<HighLightItem> item, std::optional<std::vector<platform::Point>> points, bool withLine);
    void drawRect(const platform::Rect& rect) override;

    const std::optional<HighLightItem>& highLightItem() const { return item_; }
    void setHighLightItem(std::optional<HighLightItem> item) { item_ = std::move(item); }
    const std::optional<std::vector<platform::Point>>& drawPoints() const { return points_; }
    void setDrawPoints(std::optional<std::vector<platform::Point>> points) { points_ = std::move(points); }
    bool drawWithLine() const { return withLine_; }
    void setDrawWithLine(bool withLine) { withLine_ = withLine; }
    const std::shared_ptr<VerticallyAlignedLabel>& itemLabel() const { return itemLabel_; }

    static constexpr double kPointRadius = 4;

protected:
    void buildSubviews();
    std::string type() const;
    std::string hotKey() const;
    // The first or second point given, or none.
    std::optional<platform::Point> point(size_t i) const;
    // Fill red, stroke white with the line flag, else transparent.
    void setMarkColours(platform::GraphicsContext& context) const;
    void drawRedPoint(platform::GraphicsContext& context) const;

private:
    std::optional<HighLightItem> item_;
    std::optional<std::vector<platform::Point>> points_;
    bool withLine_ = false;
    std::shared_ptr<VerticallyAlignedLabel> itemLabel_;
};

class RecommendHighLightView : public HighLightView {
public:
    using HighLightView::HighLightView;
    static std::shared_ptr<RecommendHighLightView> initWithFrame(const platform::Rect& frame);
    std::string className() const override { return "RecommendHighLightView"; }
    void drawRect(const platform::Rect& rect) override;
};
