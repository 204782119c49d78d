/*
 * Draws a key's face as up to two centred lines of text, directly in drawRect and without label
 * subviews. The texts and sizes are public fields read at each drawing, and setting them does not
 * ask for a redraw, so they should be filled in before the key is shown.
 */
#include "app/presentation/ui/DialerGuideAnimationKey.h"

#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/ui/Font.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMeasurer.h"

std::string DialerGuideAnimationKey::describeContent() const { return platform::Label::describeText(firstLetter); }

void DialerGuideAnimationKey::drawRect(const platform::Rect&) { drawLetter(); }

void DialerGuideAnimationKey::drawLetter() {
    auto* ctx = platform::GraphicsContext::current();
    // Without a current graphics context there is nothing to draw on, so a call outside drawing
    // has no effect.
    if (!ctx) return;
    const double w = bounds().size.width, h = bounds().size.height;
    auto style = [](const char* colour, int size) {
        platform::TextStyle s;
        s.font = platform::Font::fontWithName("Helvetica-Light", size).value_or(platform::Font::systemFont(size));
        s.color = ZVDialerResourceManager::getColorForStyle(colour).value_or(platform::Color::grayColor());
        s.alignment = platform::TextAlignment::Center;
        s.lineBreakMode = platform::LineBreakMode::Clip;
        s.numberOfLines = 1;
        return s;
    };
    // Each text box is half the key wide and as high as its font size. On a key 64 high with
    // default sizes, the digit's box runs from y = 8 to 36 and the letters' from 36 to 46. The
    // letters' offset of 28 is fixed and does not follow firstSize.
    const int digitSize = firstSize ? firstSize : 28;
    platform::TextMeasurer::shared().drawText(*ctx, firstLetter, style("zv_color_grey_800", digitSize),
                                              {w / 4, h / 8, w / 2, static_cast<double>(digitSize)});
    if (secondLetter.empty()) return;
    const int letterSize = subSize ? subSize : 10;
    platform::TextMeasurer::shared().drawText(*ctx, secondLetter, style("zv_color_grey_600", letterSize),
                                              {w / 4, h / 8 + 28, w / 2, static_cast<double>(letterSize)});
}
