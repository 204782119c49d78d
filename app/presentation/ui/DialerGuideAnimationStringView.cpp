/*
 * Shows the demo name in one centred label where every character has its own colour. Building
 * splits the name into two parallel lists, characters and colours; a press recolours entries of
 * the second list, and both paths end by composing the label's whole attributed text again from
 * the lists.
 */
#include "app/presentation/ui/DialerGuideAnimationStringView.h"

#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/base/Utf.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMeasurer.h"

namespace {
platform::Color demoColour(const char* name, platform::Color fallback) {
    return ZVDialerResourceManager::getColorForStyle(name).value_or(fallback);
}
}  // namespace

const std::vector<std::string>& DialerGuideAnimationStringView::pinyinLetters() {
    static const std::vector<std::string> letters{"M", "a", "L", "i"};
    return letters;
}

std::shared_ptr<DialerGuideAnimationStringView> DialerGuideAnimationStringView::initWithFrame(
    const platform::Rect& frame) {
    auto view = std::make_shared<DialerGuideAnimationStringView>(frame);
    view->build();
    return view;
}

void DialerGuideAnimationStringView::build() {
    animationLabel_ = std::make_shared<platform::Label>(bounds());
    animationLabel_->setTextAlignment(platform::TextAlignment::Center);
    animationLabel_->setBackgroundColor(platform::Color::clearColor());
    addSubview(animationLabel_);
    const std::u16string text = platform::text::toUtf16(kDemoName);
    const platform::Color white = platform::Color::whiteColor();
    const platform::Color dim = demoColour("zv_color_white_transparency_500", platform::Color::white(1, 0.5));
    // Splitting by UTF-16 unit keeps list indices equal to the offsets used in refreshStringView.
    // It relies on each character of the name fitting in one unit; a surrogate pair would be cut
    // in two.
    for (char16_t c : text) {
        characters_.push_back(platform::text::fromUtf16(std::u16string(1, c)));
        colours_.push_back(c == u'（' || c == u'）' ? dim : white);
    }
    show();
}

void DialerGuideAnimationStringView::refreshStringView(int step) {
    // Ranges of the demo name, in UTF-16 units: the letters and characters of each press.
    static const std::vector<std::vector<std::pair<size_t, size_t>>> kRanges{
        {{2, 1}}, {{0, 1}, {2, 2}}, {{7, 1}}, {{5, 1}, {7, 2}}};
    // Press 1 lights indices 0, 2 and 3 (马, M, a), and press 3 lights 5, 7 and 8 (丽, L, i), so a
    // character lights with the last letter of its pinyin. A step outside the table changes no
    // colour and only redraws.
    if (step >= 0 && step < static_cast<int>(kRanges.size())) {
        const platform::Color lit = demoColour("zv_color_light_blue_500", platform::Color::blueColor());
        for (const auto& [start, length] : kRanges[static_cast<size_t>(step)])
            for (size_t i = start; i < start + length && i < colours_.size(); ++i) colours_[i] = lit;
    }
    show();
}

void DialerGuideAnimationStringView::show() {
    platform::AttributedText text;
    const platform::Font font =
        platform::Font::fontWithName("Helvetica-Light", 20).value_or(platform::Font::systemFont(20));
    for (size_t i = 0; i < characters_.size(); ++i) text.runs.push_back({characters_[i], font, colours_[i], false});
    animationLabel_->setAttributedText(text);
}
