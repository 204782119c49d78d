/*
 * Draws one message card from a single layout. The message's JSON texts are parsed into a Content,
 * and layoutOf turns that into positioned text pieces plus an optional link band. getRowHeight and
 * drawRect both go through layoutOf, so spacing changed there moves the height and the drawing
 * together. drawView sets the frame height, keeps the parsed parts and asks for a redraw; drawRect
 * then lays those parts out again at the current width.
 */
#include "app/serviceaccounts/ui/PublicNumberMessageView.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/foundation/usage/DialerUsageRecord.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/controls/VerticallyAlignedLabel.h"
#include "app/uikit/media/ImageUtils.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Json.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/ReviewExemptions.h"
#include "platform/ui/TextMeasurer.h"

using platform::Color;
using platform::Font;
using platform::Rect;
using platform::Value;

namespace {

constexpr double kTop = 60;  // the date area above the card
// Half of kTextInset, so the right margin is 27 as well: on a 320-wide row the text runs from 27
// to 293, which is 15 inside the card's edges at 12 and 308.
constexpr double kTextLeft = 27;
constexpr double kTextInset = 54;  // text width: W − 54
constexpr double kBandHeight = 43;
// Upper limit for the height of any one text; a longer one is laid out as if it were 2000 high.
constexpr double kMeasureHeight = 2000;
constexpr const char* kLinkText = "查看详情";

// What a message shows, read from its texts.
struct Content {
    std::string title;
    Value desc;      // {value, color}
    Value keynotes;  // [{key, value, color}]
    Value remark;    // {value, color}
    QXUrl url;
};

// Empty text, text that does not parse and JSON of the other kind all give an empty container of
// the wanted kind. Callers can therefore index or loop over the result without checking it, and a
// bad section simply shows nothing.
Value jsonOf(const std::string& text, bool wantList) {
    if (text.empty()) return wantList ? Value(Value::Array{}) : Value(Value::Dictionary{});
    auto parsed = platform::Json::parse(text);
    if (parsed && (wantList ? parsed->isArray() : parsed->isDictionary())) return *parsed;
    return wantList ? Value(Value::Array{}) : Value(Value::Dictionary{});
}

Content contentOf(const PublicNumberMessage& msg) {
    Content c;
    c.title = msg.title;
    c.desc = jsonOf(msg.desc, false);
    c.keynotes = jsonOf(msg.keynotes, true);
    c.remark = jsonOf(msg.remark, false);
    const Value link = jsonOf(msg.url, false);
    // An absent or unusable link leaves a default QXUrl; only a dictionary with entries reaches
    // initWithJson.
    c.url = link.dictionaryValue().empty() ? QXUrl() : QXUrl::initWithJson(link);
    return c;
}

// A value that is not a string counts as empty, so a numeric "value" leaves its section out.
std::string textOf(const Value& v) { return v.isString() ? v.stringValue() : std::string(); }

// A missing or non-string color is passed on as nullopt, which selects black.
Color colorOf(const Value& entry) {
    const Value& c = entry["color"];
    return ImageUtils::colorFromHexStringAndDefaultColor(
        c.isString() ? std::optional<std::string>(c.stringValue()) : std::nullopt, Color::blackColor());
}

Font titleFont() { return Font::fontWithName("Helvetica-Bold", 18).value_or(Font::boldSystemFont(18)); }

struct Piece {
    std::string text;
    Font font;
    Color color;
    Rect rect;
};

// The card's texts with their rectangles, the link band's top and the bottom of it all.
struct Layout {
    // In order from top to bottom; drawRect draws them as they are, while getRowHeight uses only
    // the link flag and the bottom.
    std::vector<Piece> pieces;
    bool link = false;
    // Set only when link is true.
    double bandTop = 0;
    double bottom = 0;
};

// Rounded down to keep every vertical step whole; the pieces' rectangles are 8 taller than this,
// which covers the fraction cut off.
double measuredHeight(const std::string& text, const Font& font, double width) {
    return std::floor(PublicNumberMessageView::getSizeByTextAndUIFontAndWidth(text, font, width).height);
}

// Walks down the card with y as the running top edge. Each section that has text adds its own gap
// and height, and an absent one adds nothing. With a title measured 21 high and nothing else, y
// goes from 70 to 101, and the title's rectangle is 74 to 103. A valid link then puts the band at
// 111 and the bottom at 154.
Layout layoutOf(const Content& c, double width) {
    Layout l;
    // Keeps the measuring width positive on a row narrower than the insets.
    const double textWidth = std::max(1.0, width - kTextInset);
    double y = kTop + 10;
    if (!c.title.empty()) {
        const double h = measuredHeight(c.title, titleFont(), textWidth);
        l.pieces.push_back({c.title, titleFont(), Color::blackColor(), {kTextLeft, y + 4, textWidth, h + 8}});
        y += h + 10;
    }
    if (const std::string value = textOf(c.desc["value"]); !value.empty()) {
        y += 8;
        const double h = measuredHeight(value, Font::systemFont(16), textWidth);
        l.pieces.push_back({value, Font::systemFont(16), colorOf(c.desc), {kTextLeft, y + 4, textWidth, h + 8}});
        y += h + 18;
    }
    for (const Value& entry : c.keynotes.arrayValue()) {
        const std::string value = textOf(entry["value"]);
        // An entry without a value is dropped together with its key, and takes no space.
        if (value.empty()) continue;
        const std::string key = textOf(entry["key"]) + ": ";
        // Rounded up so that the key fits the width it was measured at. On a 320-wide row a key
        // 80.3 wide gets 81, and its value starts at 27 + 81 = 108 with the remaining 185 to wrap
        // in.
        const double keyWidth = std::ceil(
            PublicNumberMessageView::getSizeByTextAndUIFontAndWidth(key, Font::systemFont(16), textWidth).width);
        // A key that fills the line still leaves the value a positive width to be measured in.
        const double valueWidth = std::max(1.0, textWidth - keyWidth);
        const double h = measuredHeight(value, Font::systemFont(16), valueWidth);
        l.pieces.push_back({key,
                            Font::systemFont(16),
                            ImageUtils::colorFromHexStringAndDefaultColor("#757575", Color::blackColor()),
                            {kTextLeft, y + 4, keyWidth, h + 8}});
        l.pieces.push_back(
            {value, Font::systemFont(16), colorOf(entry), {kTextLeft + keyWidth, y + 4, valueWidth, h + 8}});
        y += h + 8;
    }
    if (const std::string value = textOf(c.remark["value"]); !value.empty()) {
        y += 12;
        const double h = measuredHeight(value, Font::systemFont(16), textWidth);
        l.pieces.push_back({value, Font::systemFont(16), colorOf(c.remark), {kTextLeft, y + 4, textWidth, h + 8}});
        y += h + 8;
    }
    // The band is the last part of the layout, so with a link its lower edge is also the bottom of
    // the card.
    if (c.url.isValid()) {
        y += 10;
        l.link = true;
        l.bandTop = y;
        y += kBandHeight;
    }
    l.bottom = y;
    return l;
}

void drawText(platform::GraphicsContext& ctx, const std::string& text, const Font& font, const Color& color,
              const Rect& rect) {
    platform::TextStyle style;
    style.font = font;
    style.color = color;
    platform::TextMeasurer::shared().drawText(ctx, text, style, rect);
}

}  // namespace

std::shared_ptr<PublicNumberMessageView> PublicNumberMessageView::initWithFrameWithPublicNumberMsg(
    const Rect& frame, const PublicNumberMessage& msg) {
    auto view = std::make_shared<PublicNumberMessageView>(frame);
    view->setTag(kTag);
    // The label has to exist before drawView runs, because drawView sets its frame and text
    // without a check.
    view->dateLabel_ = std::make_shared<VerticallyAlignedLabel>(Rect{0, 0, frame.size.width, kTop});
    view->dateLabel_->setFont(Font::boldSystemFont(12));
    view->dateLabel_->setTextAlignment(platform::TextAlignment::Center);
    view->dateLabel_->setVerticalAlignment(VerticallyAlignedLabel::VerticalAlignmentMiddle);
    view->dateLabel_->setTextColor(ImageUtils::colorFromHexStringAndDefaultColor("#ffffffff", Color::whiteColor()));
    view->dateLabel_->setBackgroundColor(Color::clearColor());
    platform::ReviewExemptions::exempt(view->dateLabel_, platform::kReviewContrast,
                                       "the design draws the time in white on its #d5d5d5 pill");
    view->addSubview(view->dateLabel_);
    view->setBackgroundColor(Color::clearColor());
    view->drawView(msg);
    return view;
}

// Order matters little between sizing and parsing, since getRowHeight parses the message itself,
// but both must happen: parseMsg alone neither resizes the view nor asks for a redraw. The height
// is worked out for the frame's width at this moment, so a row given another width needs drawView
// again.
void PublicNumberMessageView::drawView(const PublicNumberMessage& msg) {
    Rect f = frame();
    f.size.height = getRowHeight(msg, f.size.width);
    setFrame(f);
    parseMsg(msg);
    dateLabel_->setFrame({0, 0, f.size.width, kTop});
    dateLabel_->setText(dateText(msg.createTime));
    setNeedsDisplay();
}

void PublicNumberMessageView::parseMsg(const PublicNumberMessage& msg) {
    Content c = contentOf(msg);
    title_ = std::move(c.title);
    desc_ = std::move(c.desc);
    keynotesAreas_ = std::move(c.keynotes);
    remark_ = std::move(c.remark);
    url_ = std::move(c.url);
    // The message is kept whole because doClick reports its ids and its link text as received.
    message_ = msg;
}

void PublicNumberMessageView::drawRect(const Rect& rect) {
    YPUIView::drawRect(rect);
    auto* ctx = platform::GraphicsContext::current();
    if (!ctx) return;
    const double w = bounds().size.width, h = bounds().size.height;
    // The fill colours and line widths set for the card and the pill end at the matching restore
    // and do not carry over into the texts.
    ctx->saveGState();
    ctx->setFillColor(pressed() ? ImageUtils::colorFromHexStringAndDefaultColor("#edebeb", Color::lightGrayColor())
                                : Color::whiteColor());
    ctx->setLineWidth(0.2);
    ImageUtils::drawArcRectangleWithContextAndPointTopLeftAndPointBottomRightAndRadius(*ctx, {12, kTop}, {w - 12, h},
                                                                                       6);
    ctx->setLineWidth(0);
    ctx->setFillColor(ImageUtils::colorFromHexStringAndDefaultColor("#ffd5d5d5", Color::lightGrayColor()));
    // A pill 120 by 20, centred: from 100 to 220 on a 320-wide view. Its middle is at y = 30,
    // which is also the middle of the 60-high date label, so the vertically centred time lands on
    // it.
    ImageUtils::drawArcRectangleWithContextAndPointTopLeftAndPointBottomRightAndRadius(*ctx, {(w - 120) / 2, 20},
                                                                                       {(w - 120) / 2 + 120, 40}, 3);
    ctx->restoreGState();

    // Uses the parsed fields rather than message_, so nothing is parsed while drawing.
    const Layout l = layoutOf({title_, desc_, keynotesAreas_, remark_, url_}, w);
    for (const auto& piece : l.pieces) drawText(*ctx, piece.text, piece.font, piece.color, piece.rect);
    if (l.link) {
        const Color dark = ImageUtils::colorFromHexStringAndDefaultColor("#333333", Color::darkGrayColor());
        ImageUtils::drawLineWithColorAndFromXAndFromYAndToXAndToYAndWidth(
            ImageUtils::colorFromHexStringAndDefaultColor("#ffd5d5d5", Color::lightGrayColor()), 17,
            static_cast<float>(l.bandTop), static_cast<float>(w - 17), static_cast<float>(l.bandTop), 1);
        const platform::Size t = platform::TextMeasurer::shared().sizeOfText(kLinkText, Font::systemFont(14));
        // Centres the text in the band: one 17 high starts 13 below the band's top. The arrow
        // below shares this position.
        const double textY = l.bandTop + (kBandHeight - t.height) / 2;
        drawText(*ctx, kLinkText, Font::systemFont(14), dark, {kTextLeft, textY - 2, std::ceil(t.width), kBandHeight});
        // The arrow is the character "n" of the icon font, so its look depends on that font being
        // available.
        drawText(*ctx, "n", Font::fontWithName("iPhoneIcon2", 14).value_or(Font::systemFont(14)), dark,
                 {w - 44, textY, 20, kBandHeight});
    }
    // Without a link this is 10 less than the row height, which has a bottom margin added.
    drawnBottom_ = l.bottom;
}

// The tap is recorded whether or not there is a link to open.
void PublicNumberMessageView::doClick() {
    if (url_.isValid()) ypOpenLink(url_);
    DialerUsageRecord::recordYellowPageValues("EV_YELLOWPAGE_PN_MESSAGE_ITEM",
                                              Value::Dictionary{{"action", Value("selected")},
                                                                {"message_id", Value(message_.msgId)},
                                                                {"send_id", Value(message_.sendId)},
                                                                {"user_phone", Value(message_.userPhone)},
                                                                {"url", Value(message_.url)}});
}

int PublicNumberMessageView::getRowHeight(const PublicNumberMessage& msg) { return getRowHeight(msg, screenWidth()); }

int PublicNumberMessageView::getRowHeight(const PublicNumberMessage& msg, double width) {
    const Layout l = layoutOf(contentOf(msg), width);
    // The added 10 is the margin under the last text; a link band needs none because it closes the
    // card. The layout's steps and measured heights are whole numbers, so the cast cuts nothing
    // off: the title-only 101 gives 111, the linked 154 stays 154.
    return static_cast<int>(l.bottom) + (l.link ? 0 : 10);
}

platform::Size PublicNumberMessageView::getSizeByTextAndUIFont(const std::string& text, const Font& font) {
    return getSizeByTextAndUIFontAndWidth(text, font, screenWidth() - 30);
}

platform::Size PublicNumberMessageView::getSizeByTextAndUIFontAndWidth(const std::string& text, const Font& font,
                                                                       double width) {
    platform::Size size = platform::TextMeasurer::shared().sizeOfText(text, font, width);
    // Only the height is limited; the width stays as measured, and the key column depends on it.
    size.height = std::min(size.height, kMeasureHeight);
    return size;
}

std::string PublicNumberMessageView::dateText(int64_t createTime) {
    return platform::DateFormatter("yy-MM-dd HH:mm").format(static_cast<double>(createTime));
}
