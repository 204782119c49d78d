/*
 * Paints a flat body of colour from the bottom of the view up to a given level, clipped to rounded
 * corners. A new level is stored and a redraw requested; the painting itself happens in drawRect.
 */
#include "app/calling/topsection/FlowWaterWaveView.h"

#include <algorithm>

#include "platform/ui/GraphicsContext.h"

std::shared_ptr<FlowWaterWaveView> FlowWaterWaveView::initWithFrameAndColorAndYAndAAndB(const platform::Rect& frame,
                                                                                        const platform::Color& color,
                                                                                        int level, float amplitude,
                                                                                        float phase) {
    auto view = std::make_shared<FlowWaterWaveView>(frame);
    view->setBackgroundColor(platform::Color::clearColor());
    view->setClipsToBounds(true);
    // Half the width makes a square frame a circle.
    view->setCornerRadius(frame.size.width / 2);
    view->color_ = color;
    view->level_ = static_cast<float>(level);
    view->amplitude_ = amplitude;
    view->phase_ = phase;
    return view;
}

void FlowWaterWaveView::setCurrentLinePointY(float level) {
    level_ = level;
    setNeedsDisplay();
}

void FlowWaterWaveView::drawRect(const platform::Rect&) {
    auto* ctx = platform::GraphicsContext::current();
    if (!ctx || level_ <= 0) return;
    const double w = bounds().size.width, h = bounds().size.height;
    // The level is measured up from the bottom: 30 in a view 100 high starts the fill at 70. A
    // level above the height is held at 0 and fills the view.
    const double top = std::max(0.0, h - level_);
    ctx->setFillColor(color_);
    ctx->fillRect({0, top, w, h - top});
}
