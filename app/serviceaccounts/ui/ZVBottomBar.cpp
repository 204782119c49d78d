/*
 * Builds a row of menu buttons from a list, or from JSON text that is parsed into one. The bar
 * divides its width among the buttons when it is built, and each button takes its title, colour
 * and link from its own item. The button paints its own background and separators, with a darker
 * fill while pressed, and a tap opens the stored link.
 */
#include "app/serviceaccounts/ui/ZVBottomBar.h"

#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/controls/VerticallyAlignedLabel.h"
#include "app/uikit/media/ImageUtils.h"
#include "platform/foundation/Json.h"
#include "platform/ui/GraphicsContext.h"

using platform::Color;
using platform::Value;

std::shared_ptr<ZVBottomButton> ZVBottomButton::initWithFrameWithType(const platform::Rect& frame, int type) {
    auto button = std::make_shared<ZVBottomButton>(frame);
    button->bType_ = type;
    // drawView writes to this label without a check, so a button has to come from here before it
    // is filled.
    button->title_ = std::make_shared<VerticallyAlignedLabel>(button->bounds());
    button->title_->setTextAlignment(platform::TextAlignment::Center);
    button->title_->setVerticalAlignment(VerticallyAlignedLabel::VerticalAlignmentMiddle);
    button->title_->setBackgroundColor(Color::clearColor());
    button->addSubview(button->title_);
    return button;
}

// Every part is replaced on each call: an item without a name clears the title, and one without a
// color string gets black, so nothing of an earlier item remains.
void ZVBottomButton::drawView(const Value& item) {
    const Value& name = item["name"];
    title_->setText(name.isString() ? name.stringValue() : std::string());
    const Value& color = item["color"];
    title_->setTextColor(ImageUtils::colorFromHexStringAndDefaultColor(
        color.isString() ? std::optional<std::string>(color.stringValue()) : std::nullopt, Color::blackColor()));
    url_ = QXUrl::initWithJson(item["link"]);
    setNeedsDisplay();
}

void ZVBottomButton::drawRect(const platform::Rect& rect) {
    YPUIView::drawRect(rect);
    auto* ctx = platform::GraphicsContext::current();
    if (!ctx) return;
    ctx->setFillColor(pressed() ? ImageUtils::colorFromHexStringAndDefaultColor("#edebeb", Color::lightGrayColor())
                                : Color::whiteColor());
    ctx->fillRect(rect);
    const Color line = ImageUtils::colorFromHexStringAndDefaultColor("#ffd5d5d5", Color::lightGrayColor());
    const auto w = static_cast<float>(bounds().size.width), h = static_cast<float>(bounds().size.height);
    ImageUtils::drawLineWithColorAndFromXAndFromYAndToXAndToYAndWidth(line, 0, 0, screenWidth(), 0, 2);
    // Separator on the button's right edge; its neighbour starts at that x.
    ImageUtils::drawLineWithColorAndFromXAndFromYAndToXAndToYAndWidth(line, w, 0, w, h, 2);
}

// Opens the link as it stands: a menu item without a link opens a page without address.
void ZVBottomButton::doClick() { ypOpenLink(url_); }

std::shared_ptr<ZVBottomBar> ZVBottomBar::initWithFrameAndArray(const platform::Rect& frame, const Value& items) {
    auto bar = std::make_shared<ZVBottomBar>(frame);
    bar->setBackgroundColor(Color::whiteColor());
    const auto& list = items.arrayValue();
    // Past this point n is at least 1, which the division and the remainder below rely on.
    if (!items.isArray() || list.empty()) return bar;
    const int n = static_cast<int>(list.size());
    const int total = static_cast<int>(frame.size.width);
    const int w = total / n;
    const int extra = total % n;
    double x = 0;
    for (int i = 0; i < n; ++i) {
        // Whole widths keep the buttons adjoining without gaps. For 320 points and three items, w
        // is 106 and extra is 2, giving 107, 107 and 106 at x = 0, 107 and 214, which add up to
        // 320.
        const double width = w + (i < extra ? 1 : 0);
        auto button =
            ZVBottomButton::initWithFrameWithType({x, 0, width, frame.size.height}, ZVBottomButton::kMenuItem);
        bar->addSubview(button);
        button->drawView(list[static_cast<size_t>(i)]);
        x += width;
    }
    return bar;
}

std::shared_ptr<ZVBottomBar> ZVBottomBar::initWithFrameAndMenus(const platform::Rect& frame, const std::string& menus) {
    const auto parsed = platform::Json::parse(menus);
    // Text that does not parse becomes a null value, and so a bare white bar.
    return initWithFrameAndArray(frame, parsed ? *parsed : Value());
}
