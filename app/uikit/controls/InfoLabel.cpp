/*
 * Draws a text straight into the current graphics context, with no label view inside. The factory
 * only stores the text; font, alignment and colour are put together again at each draw.
 */
#include "app/uikit/controls/InfoLabel.h"

#include "platform/ui/GraphicsContext.h"
#include "platform/ui/TextMeasurer.h"

InfoLabel::InfoLabel(const platform::Rect& frame) : View(frame) { setBackgroundColor(platform::Color::clearColor()); }

std::shared_ptr<InfoLabel> InfoLabel::initInfoLabelWithFrameWithInfo(const platform::Rect& frame,
                                                                     const std::string& info) {
    auto v = std::make_shared<InfoLabel>(frame);
    v->info_ = info;
    return v;
}

void InfoLabel::drawRect(const platform::Rect&) {
    auto* ctx = platform::GraphicsContext::current();
    if (!ctx) return;
    platform::TextStyle s;
    s.font = platform::Font::systemFont(20);
    s.lineBreakMode = platform::LineBreakMode::Clip;
    s.alignment = platform::TextAlignment::Left;
    // Nothing here sets the fill colour, so the text takes whatever the context holds when
    // drawRect runs.
    s.color = ctx->fillColor();
    platform::TextMeasurer::shared().drawText(*ctx, info_, s, {0, 10, bounds().size.width, bounds().size.height});
}
