#include "app/dialer/ui/UIDialerSearchHintView.h"

#include "app/uikit/skin/SkinHandler.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/base/Utf.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMeasurer.h"

namespace {

// The last argument is a localisation key, not the text to show.
std::shared_ptr<platform::Label> centredLabel(const platform::Rect& frame, double size, const std::string& key) {
    auto label = std::make_shared<platform::Label>(frame);
    label->setTextAlignment(platform::TextAlignment::Center);
    label->setBackgroundColor(platform::Color::clearColor());
    label->setFont(platform::Font::systemFont(size));
    label->setText(platform::L(key));
    return label;
}

// A hint too long for its box wraps instead of being cut: up to two lines, in a font made
// smaller (not below 11 points) until the lines fit the box's height.
void wrapToFit(platform::Label& label) {
    label.setNumberOfLines(2);
    label.setLineBreakMode(platform::LineBreakMode::WordWrap);
    const platform::Size box = label.bounds().size;
    platform::Font font = label.font();
    auto& measurer = platform::TextMeasurer::shared();
    // Shrinks in half-point steps, so a 16-point label takes at most ten steps to reach 11. The
    // loop ends there without measuring again, and a very long translation may still not fit.
    while (font.pointSize() > 11) {
        platform::Size need = measurer.sizeOfText(label.text(), font, box.width, platform::LineBreakMode::WordWrap, 2);
        // Measured without a width limit. A text that fits on one line keeps its size whatever the
        // box's height.
        bool oneLineFits = measurer.sizeOfText(label.text(), font).width <= box.width;
        if (oneLineFits || need.height <= box.height) break;
        font = font.withSize(font.pointSize() - 0.5);
    }
    label.setFont(font);
}

std::shared_ptr<platform::ImageView> picture(const platform::Rect& frame, const std::string& name) {
    auto view = std::make_shared<platform::ImageView>(frame);
    view->setImage(ZVDialerResourceManager::getImage(name));
    return view;
}

// The text cut into runs at the given UTF-16 boundaries, each run in its colour; a text
// shorter than a boundary simply has fewer runs.
platform::AttributedText coloured(const std::string& text,
                                  const std::vector<std::pair<size_t, platform::Color>>& runs) {
    // Each run's number is the offset where it ends, not its length. With ends 2 and 6, a text of
    // 9 units gives the runs 0-2, 2-6 and 6-9, the last without a colour; a text of 4 gives 0-2
    // and 2-4. The ends must ascend, since stop - at is unsigned.
    platform::AttributedText out;
    size_t at = 0;
    const size_t length = platform::text::utf16Length(text);
    for (const auto& [end, colour] : runs) {
        if (at >= length) break;
        const size_t stop = std::min(end, length);
        out.runs.push_back({platform::text::substring(text, at, stop - at), std::nullopt, colour, false});
        at = stop;
    }
    if (at < length) out.runs.push_back({platform::text::substringFrom(text, at), std::nullopt, std::nullopt, false});
    return out;
}

}  // namespace

// Create the view through here: the constructor alone leaves the labels null, and selfSkinChange
// and setElementsHidden use them unchecked.
std::shared_ptr<UIDialerSearchHintView> UIDialerSearchHintView::initWithFrame(const platform::Rect& frame) {
    auto view = std::make_shared<UIDialerSearchHintView>(frame);
    view->build();
    return view;
}

UIDialerSearchHintView::~UIDialerSearchHintView() { SkinHandler::removeRecursively(this); }

void UIDialerSearchHintView::build() {
    const double w = bounds().size.width;
    const double y0 = (bounds().size.height - kContentHeight) / 2;
    const double x0 = (w - kLineWidth) / 2;

    textLine1_ = centredLabel({0, y0, w, 18}, 18, "No_log_hint_1");
    addSubview(textLine1_);

    line2_ = std::make_shared<platform::View>(platform::Rect{0, y0 + 33, w, 32});
    addSubview(line2_);
    textLine2_1_ = centredLabel({x0, 0, 80, 32}, 16, "No_log_hint_2");
    imageView1_ = picture({x0 + 85, 0, 32, 32}, "No_log_hint_tips_1@2x.png");
    // The small picture is centred between the two large ones: 8 points from each side (117 to
    // 125, 137 to 145) and 10 from the top of the 32-point line.
    imageView2_ = picture({x0 + 125, 10, 12, 12}, "No_log_hint_tips_2@2x.png");
    imageView3_ = picture({x0 + 145, 0, 32, 32}, "No_log_hint_tips_1@2x.png");
    textLine2_2_ = centredLabel({x0 + 187, 0, 104, 32}, 16, "No_log_hint_3");
    // Only these two labels have narrow boxes beside pictures; wrapping must follow centredLabel,
    // which sets the text and font being measured.
    wrapToFit(*textLine2_1_);
    wrapToFit(*textLine2_2_);
    // The list mixes labels and image views, so its element type has to be spelled out as the
    // common base.
    for (const std::shared_ptr<platform::View>& v : std::initializer_list<std::shared_ptr<platform::View>>{
             textLine2_1_, imageView1_, imageView2_, imageView3_, textLine2_2_})
        line2_->addSubview(v);

    line3_ = std::make_shared<platform::View>(platform::Rect{0, y0 + 70, w, 32});
    addSubview(line3_);
    // The offsets 85 and 145 repeat those of the large pictures above; move them together.
    textLine3_1_ = centredLabel({x0 + 85, 0, 36, 12}, 12, "No_log_hint_4");
    textLine3_2_ = centredLabel({x0 + 145, 0, 36, 12}, 12, "No_log_hint_4");
    line3_->addSubview(textLine3_1_);
    line3_->addSubview(textLine3_2_);

    // A label without text serves as the hairline; its background colour is what shows.
    divide_ = std::make_shared<platform::Label>(platform::Rect{(w - 220) / 2, y0 + 97, 220, 0.5});
    addSubview(divide_);
    textLine4_ = centredLabel({0, y0 + 105, w, 12}, 12, "No_log_hint_5");
    addSubview(textLine4_);
}

void UIDialerSearchHintView::setElementsHidden(bool hidden) {
    for (const std::shared_ptr<platform::View>& v : std::initializer_list<std::shared_ptr<platform::View>>{
             textLine1_, textLine2_1_, textLine2_2_, textLine3_1_, textLine3_2_, textLine4_, imageView1_, imageView2_,
             imageView3_})
        v->setHidden(hidden);
}

void UIDialerSearchHintView::hideAllView() { setElementsHidden(true); }
void UIDialerSearchHintView::showAllView() { setElementsHidden(false); }

bool UIDialerSearchHintView::selfSkinChange(const std::string& style) {
    auto& skin = ZVDialerResourceManager::sharedManager();
    auto colour = [&skin](const char* name) { return skin.getUIColorFromNumberString(std::string(name)); };
    // The background changes only if the style names one. The text colours below come from fixed
    // names and do not depend on the style.
    if (auto dict = skin.getPropertyDicByStyle(style))
        if (auto bg = ZVDialerResourceManager::styleString(*dict, "backgroundColor"))
            setBackgroundColor(skin.getUIColorFromNumberString(bg));
    const auto hint3 = colour("textColorHint3_color");
    const auto hint2 = colour("textColorHint2_color");
    const auto mainText = colour("defaultCellMainText_color");
    textLine1_->setTextColor(hint3);
    textLine2_1_->setTextColor(mainText);
    // The first two UTF-16 units take the main colour and the next four the hint colour. These
    // offsets count characters of the localised text, so a changed translation may need other
    // numbers.
    textLine2_2_->setAttributedText(coloured(platform::L("No_log_hint_3"), {{2, mainText}, {6, hint3}}));
    // Both captions show the same string, so one coloured text serves the two labels.
    const auto caption = coloured(textLine3_1_->text(), {{1, hint3}, {3, hint2}});
    textLine3_1_->setAttributedText(caption);
    textLine3_2_->setAttributedText(caption);
    textLine4_->setTextColor(hint2);
    divide_->setBackgroundColor(colour("baseContactCell_downSeparateLine_color"));
    return true;
}
