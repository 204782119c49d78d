/*
 * Draws the advertisement row by hand in drawRect() and turns a touch sequence into a tap. The
 * constructor fixes the logo size and font from the frame and the brand, and drawing later
 * measures each text to place the next. The touch methods share touchPoint_ and touchCanceld_: the
 * start of a touch sets both, movement may cancel, and the end either restores the background or
 * runs the click. Without a model nothing is drawn, though touches still work.
 */
#include "app/calling/ui/popups/CallCommercialCell.h"

#include <cmath>

#include "app/calling/ui/popups/PopupLooks.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/base/Utf.h"
#include "platform/dispatch/Queue.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMeasurer.h"
#include "platform/ui/Touch.h"

namespace {

// The text split into characters (code points).
std::vector<std::string> characters(const std::string& text) {
    std::vector<std::string> out;
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // The lead byte gives the length of a UTF-8 character: 0x41 is below 0x80 and takes one
        // byte, 0xE4 lies below 0xF0 and takes three. substr() stops at the end of the text, so a
        // cut-off last character yields a shorter piece.
        const size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        out.push_back(text.substr(i, n));
        i += n;
    }
    return out;
}

std::string join(const std::vector<std::string>& chars, size_t from, size_t to) {
    std::string out;
    for (size_t i = from; i < to && i < chars.size(); ++i) out += chars[i];
    return out;
}

const platform::Font kTextFont = platform::Font::systemFont(14);

}  // namespace

CallCommercialCell::CallCommercialCell(const platform::Rect& frame,
                                       std::shared_ptr<const CallCommercialManager::Entry> model)
    : platform::View(frame),
      model_(std::move(model)),
      normalBg_(platform::Color::white(238.0 / 255)),
      htBg_(platform::Color::white(0.8)),
      logoWidth_(frame.size.height - 10),
      logoFont_(platform::Font::systemFont(characters(model_ ? model_->brand() : "").size() == 2 ? 14 : 12)) {
    setBackgroundColor(normalBg_);
}

std::string CallCommercialCell::describeContent() const {
    if (!model_) return "";
    return platform::Label::describeText(model_->brand() + " " + model_->title() + " " + model_->desc());
}

std::vector<std::string> CallCommercialCell::brandLines() const {
    const auto chars = characters(model_ ? model_->brand() : "");
    if (chars.empty()) return {};
    // Four characters split 2 + 2 and five split 2 + 3, while three stay on one line.
    if (chars.size() >= 4) return {join(chars, 0, 2), join(chars, 2, chars.size())};
    return {join(chars, 0, chars.size())};
}

void CallCommercialCell::drawRect(const platform::Rect&) {
    auto* ctx = platform::GraphicsContext::current();
    if (!ctx || !model_) return;
    auto& measure = platform::TextMeasurer::shared();
    const double H = bounds().size.height, W = bounds().size.width, L = logoWidth_;
    // The text column starts 7.5 points right of the logo: a 46-point logo gives 15 + 46 + 7.5 =
    // 68.5.
    const double X = 15 + L + 7.5;

    ctx->setFillColor(platform::Color::whiteColor());
    ctx->beginPath();
    ctx->addEllipse({15, 5, L, L});
    ctx->drawPath(platform::PathDrawingMode::Fill);

    platform::TextStyle brand{logoFont_, platform::Color::fromRGB(0x2999EE)};
    const auto lines = brandLines();
    if (lines.size() == 2) {
        const auto first = measure.sizeOfText(lines[0], logoFont_);
        // Both lines are placed from the first line's measurements, centring the pair as a block.
        // With a 46-point logo and 17-point lines, y is 5 + (46 - 34) / 2 = 11.
        const double x = 15 + (L - first.width) / 2, y = 5 + (L - 2 * first.height) / 2;
        measure.drawText(*ctx, lines[0], brand, {x, y, first.width, first.height});
        measure.drawText(*ctx, lines[1], brand, {x, y + first.height, first.width, first.height});
    } else if (lines.size() == 1) {
        const auto size = measure.sizeOfText(lines[0], logoFont_);
        measure.drawText(*ctx, lines[0], brand,
                         {15 + (L - size.width) / 2, 5 + (L - size.height) / 2, size.width, size.height});
    }

    const auto title = measure.sizeOfText(model_->title(), kTextFont);
    const double T = (H - 2 * title.height) / 2;
    measure.drawText(*ctx, model_->title(), {kTextFont, platform::Color::white(0.2)},
                     {X, T, title.width, title.height});
    const auto desc = measure.sizeOfText(model_->desc(), kTextFont);
    measure.drawText(*ctx, model_->desc(), {kTextFont, platform::Color::rgba(1, 0.4, 0, 1)},
                     {X, T + title.height, desc.width, desc.height});
    const std::string link = "点击查看";
    const auto linkSize = measure.sizeOfText(link, kTextFont);
    // The link sits on the description's row, 5 points after its measured end, so a longer
    // description pushes it right.
    const double lx = X + desc.width + 5, ly = T + title.height;
    measure.drawText(*ctx, link, {kTextFont, platform::Color::white(0.6)}, {lx, ly, linkSize.width, linkSize.height});
    ctx->setStrokeColor(platform::Color::white(0.6));
    ctx->setLineWidth(0.5);
    ctx->beginPath();
    ctx->moveTo(lx, ly + linkSize.height);
    ctx->lineTo(lx + linkSize.width, ly + linkSize.height);
    ctx->drawPath(platform::PathDrawingMode::Stroke);

    if (auto badge = ZVDialerResourceManager::getImage("zv_promotion@2x.png")) {
        const auto size = badge->size();
        ctx->drawImage(*badge, {W - 10 - size.width, 0, size.width, size.height});
    }
}

void CallCommercialCell::touchesBegan(const platform::TouchList& touches, const platform::Event&) {
    setBackgroundColor(htBg_);
    if (!touches.empty()) touchPoint_ = touches.front()->locationInView(this);
    touchCanceld_ = false;
}

void CallCommercialCell::touchesMoved(const platform::TouchList& touches, const platform::Event&) {
    if (touches.empty()) return;
    const auto p = touches.front()->locationInView(this);
    // The distance is taken from the starting point on each axis separately. Once set, the flag
    // stays until the next touch begins, so moving 21 points away and back still cancels.
    if (std::fabs(p.x - touchPoint_.x) > 20 || std::fabs(p.y - touchPoint_.y) > 20) touchCanceld_ = true;
}

void CallCommercialCell::touchesEnded(const platform::TouchList&, const platform::Event&) {
    if (touchCanceld_) {
        setBackgroundColor(normalBg_);
        return;
    }
    // The click handler may take this cell's owner off the screen and drop the last reference to
    // it. This pointer keeps the cell alive through the calls below and until the delayed colour
    // reset has run.
    auto keep = std::static_pointer_cast<CallCommercialCell>(shared_from_this());
    if (onClick_) onClick_();
    CallCommercialManager::instance().onClick();
    platform::Queue::main()->after(platform::Duration(0.1), [keep] { keep->setBackgroundColor(keep->normalBg_); });
}
