/*
 * Builds and lays out the after-call page's views from their view models. The init functions put a
 * default-constructed model in place of a null one, create the view and then run a separate build
 * step. The middle block has to be measured before it is built, because building reads the sizes
 * that measuring stored; the action block computes its measures in its constructor instead. Once
 * built, the action block listens to its model, and changes there start or stop the spinner, hide
 * the main button or add a guide bubble. The gradient has no model and paints itself from one
 * colour and fixed alpha stops.
 */
#include "app/calling/ui/hangup/HangupViews.h"

#include <algorithm>
#include <cmath>

#include "app/calling/ui/controls/VoipSimpleButton.h"
#include "app/uikit/FunctionUtility.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ReviewExemptions.h"
#include "platform/ui/TextMeasurer.h"

using platform::Color;
using platform::Font;
using platform::Rect;

namespace {

// One point of a 360-point-wide screen.
double hangupUnit() { return screenWidth() / 360.0; }
// Strictly below 500 points. measure() also tests for <= 500, so a screen exactly 500 high gets
// some of the compact values there without counting as small.
bool hangupSmallScreen() { return screenHeight() < 500; }

Color skinColor(const char* name) { return ZVDialerResourceManager::sharedManager().getUIColorFromNumberString(name); }

// The pressed look of the page's buttons.
Color pressedColor() {
    // Black at 15% alpha stands in when the skin has no colour for this style.
    return ZVDialerResourceManager::getColorForStyle("outgoing_button_normal_color")
        .value_or(Color::rgba(0, 0, 0, 0.15));
}

// The texts of the middle block: centred lines 8 points apart.
class SpacedLabel : public platform::Label {
public:
    using Label::Label;
    // Measuring and drawing both use this value, here and in HangupMiddleView; if they differed,
    // the text would no longer fit the room worked out for it.
    static constexpr double kLineSpacing = 8;
    // Keeps the full width of the bounds, so that centring works across the whole label, and takes
    // the measured height rounded up to a whole point but no more than the bounds allow.
    Rect textRectForBounds(const Rect& bounds, int numberOfLines) const override {
        platform::TextStyle s = effectiveStyle();
        // The caller's line limit replaces the label's own for this measurement.
        s.numberOfLines = numberOfLines;
        s.lineSpacing = kLineSpacing;
        auto size = platform::TextMeasurer::shared().sizeOfText(text(), s, bounds.size.width);
        return {bounds.origin.x, bounds.origin.y, bounds.size.width,
                std::min(std::ceil(size.height), bounds.size.height)};
    }
    // Draws through the text measurer with the style used for measuring, plus the spacing, rather
    // than through the base label. Without a current graphics context nothing is drawn.
    void drawTextInRect(const Rect& rect) override {
        auto* ctx = platform::GraphicsContext::current();
        if (!ctx) return;
        platform::TextStyle s = effectiveStyle();
        s.lineSpacing = kLineSpacing;
        platform::TextMeasurer::shared().drawText(*ctx, text(), s, rect);
    }
};

// The text's height within the width; the middle block's main text is measured with the
// line spacing it is drawn with.
double textHeight(const std::string& text, const Font& font, double width, double lineSpacing = 0) {
    // This style is put together by hand because the labels do not exist yet when measure() needs
    // their heights.
    platform::TextStyle s;
    s.font = font;
    s.lineBreakMode = platform::LineBreakMode::TruncatingTail;
    s.lineSpacing = lineSpacing;
    return platform::TextMeasurer::shared().sizeOfText(text, s, width).height;
}

}  // namespace

// --- Header band.

std::shared_ptr<HangupHeaderView> HangupHeaderView::initWithModel(const std::shared_ptr<HeaderViewModel>& model) {
    const double top = headerBarTopOffset();
    // The band is the top offset plus 60 points: 10 of space, the 25-point title, the 20-point
    // subtitle and 5 left below. The label frames in build() count on this sum.
    auto view = std::make_shared<HangupHeaderView>(Rect{0, 0, screenWidth(), top + 60});
    view->build(model ? *model : HeaderViewModel{});
    return view;
}

// Fills the band from the model, with a default for each missing colour and an empty string for a
// missing text. An attributed string wins over the plain text of the same label.
void HangupHeaderView::build(const HeaderViewModel& model) {
    const double top = headerBarTopOffset();
    const double w = frame().size.width;
    setBackgroundColor(model.backgroundColor.value_or(Color::greenColor()));
    titleLabel_ = std::make_shared<platform::Label>(Rect{0, top + 10, w, 25});
    titleLabel_->setBackgroundColor(Color::clearColor());
    titleLabel_->setTextColor(model.mainTextColor.value_or(Color::whiteColor()));
    titleLabel_->setFont(Font::systemFont(17));
    titleLabel_->setTextAlignment(platform::TextAlignment::Center);
    if (model.mainAttrString)
        titleLabel_->setAttributedText(model.mainAttrString);
    else
        titleLabel_->setText(model.mainText.value_or(""));
    addSubview(titleLabel_);
    subtitleLabel_ = std::make_shared<platform::Label>(Rect{0, top + 35, w, 20});
    subtitleLabel_->setBackgroundColor(Color::clearColor());
    subtitleLabel_->setTextColor(model.altTextColor.value_or(Color::fromRGB(0x212121)));
    subtitleLabel_->setFont(Font::systemFont(13));
    subtitleLabel_->setTextAlignment(platform::TextAlignment::Center);
    if (model.altAttrString)
        subtitleLabel_->setAttributedText(model.altAttrString);
    else
        subtitleLabel_->setText(model.altText.value_or(""));
    addSubview(subtitleLabel_);
    // The band's colours are the design's own (white and dark blue on light blue, white on red).
    for (const auto& label : {titleLabel_, subtitleLabel_})
        platform::ReviewExemptions::exempt(
            label, platform::kReviewContrast,
            "the after-call band's design colours: white and dark blue on light blue, white on red");
}

// --- Middle block.

std::shared_ptr<HangupMiddleView> HangupMiddleView::initWithMiddleModel(const std::shared_ptr<MiddleViewModel>& model) {
    auto view = std::make_shared<HangupMiddleView>(model ? model : std::make_shared<MiddleViewModel>());
    // Has to come before build(), which places the subviews with the widths, heights, gaps and
    // fonts stored here.
    view->measure();
    view->build();
    return view;
}

// The model must not be null, since measure() and build() dereference it unchecked;
// initWithMiddleModel() sees to that.
HangupMiddleView::HangupMiddleView(std::shared_ptr<MiddleViewModel> model) : model_(std::move(model)) {}

// Chooses between two layouts, guide and error, and stores the sizes, fonts and colours that
// build() uses. Also sets the view's own frame, with its origin at 0,0, so placing the block is
// left to whoever adds it.
void HangupMiddleView::measure() {
    const double sw = screenWidth(), sh = screenHeight(), u = hangupUnit();
    const bool small = hangupSmallScreen();
    const auto& m = *model_;
    const platform::Size picture = m.icon ? m.icon->size() : platform::Size{0, 0};
    // This value lasts only in the error layout, as the guide branch sets its own. There a screen
    // of exactly 500 points keeps 50, while a lower one is cut to 20 further down.
    topGap_ = sh <= 500 ? 50 : 90 * u;
    // A picture without a text is laid out as a guide picture (the block would be 0 wide).
    const bool guide = !m.isError || !m.text;
    if (guide) {
        width_ = sw - 60;
        // The picture is stretched to the block's width, less 30 points on a small screen, and
        // keeps its proportions: on a 360-point-wide normal screen a 200x100 picture becomes
        // 300x150. The test for a positive width avoids dividing by zero when there is no icon.
        iconWidth_ = picture.width > 0 ? sw - 60 - (small ? 30 : 0) : 0;
        iconHeight_ = picture.width > 0 ? picture.height * iconWidth_ / picture.width : 0;
        pictureHeight_ = iconHeight_;
        gap_ = small ? 10 : 20;
        topGap_ = small ? 15 : 30 * u;
        labelFont_ = Font::systemFont(m.highlightText ? 19 : 17);
        if (m.text)
            labelHeight_ = std::min(2000.0, textHeight(*m.text, labelFont_, width_, SpacedLabel::kLineSpacing)) + 2;
        labelTextColor_ = skinColor("zv_color_black_transparency_800");
    } else {
        width_ = sw - 100;
        iconWidth_ = picture.width * u;
        iconHeight_ = picture.height * u;
        pictureHeight_ = picture.height;
        gap_ = sh <= 500 ? 15 : 46 * u;
        if (small) topGap_ = 20;
        labelFont_ = Font::systemFont(16 * u);
        // A text is present here, because a model without one takes the guide branch. The text's
        // height is capped at 60, doubled, and 10 added: a 20-point text reserves 50 points, an
        // 80-point one 130.
        labelHeight_ = 2 * std::min(60.0, textHeight(*m.text, labelFont_, width_, SpacedLabel::kLineSpacing)) + 10;
        labelTextColor_ = skinColor("zv_color_black_transparency_600");
    }
    // Measured without extra line spacing, since this text goes into a plain Label. Anything above
    // 60 points gets no room.
    if (m.altText) altLabelHeight_ = std::min(60.0, textHeight(*m.altText, altLabelFont_, width_));
    // Has to cover what build() stacks. Guide layout on a 360x640 screen with a 200x100 picture
    // and a text measured at 40: 30 + 20 + 150 + 42 + 10 = 252 plus the second text. In build()
    // that second text starts at 30 + 150 + 20 + 42 + 4 = 246, which leaves 6 points at the
    // bottom.
    const double height = topGap_ + gap_ + pictureHeight_ + (m.text ? labelHeight_ : 0) + 10 + altLabelHeight_;
    setFrame({0, 0, width_, height});
}

void HangupMiddleView::build() {
    const auto& m = *model_;
    // Running top edge of the next subview. A missing icon or text does not advance it, so what
    // follows moves up.
    double y = topGap_;
    if (m.icon) {
        auto icon = std::make_shared<platform::ImageView>(Rect{(width_ - iconWidth_) / 2, y, iconWidth_, iconHeight_});
        icon->setImage(m.icon);
        addSubview(icon);
        iconView_ = icon;
        y += iconHeight_ + gap_;
    }
    if (m.text) {
        // The text sits at the top of its room (the error layout counts twice its height).
        const double textRoom =
            std::min(labelHeight_, textHeight(*m.text, labelFont_, width_, SpacedLabel::kLineSpacing) + 2);
        label_ = std::make_shared<SpacedLabel>(Rect{0, y, width_, textRoom});
        label_->setBackgroundColor(Color::clearColor());
        label_->setTextColor(labelTextColor_);
        label_->setFont(labelFont_);
        // Every measured line shows: one line cut the guide's two-line text, and two lines
        // cut the longer error messages.
        label_->setNumberOfLines(0);
        label_->setTextAlignment(platform::TextAlignment::Center);
        label_->setText(*m.text);
        addSubview(label_);
        // Advances by the reserved height, not by the label's own, so the second text keeps the
        // place that measure() counted on.
        y += labelHeight_ + 4;
    }
    if (m.altText) {
        altLabel_ = std::make_shared<platform::Label>(Rect{0, y, width_, altLabelHeight_});
        altLabel_->setBackgroundColor(Color::clearColor());
        altLabel_->setTextColor(skinColor("zv_color_black_transparency_500"));
        altLabel_->setFont(altLabelFont_);
        altLabel_->setNumberOfLines(0);
        altLabel_->setTextAlignment(platform::TextAlignment::Center);
        altLabel_->setText(*m.altText);
        addSubview(altLabel_);
    }
}

// --- Action block.

HangupActionView::Measures HangupActionView::measuresFor(const MainActionViewModel& model) {
    Measures m{};
    const bool small = hangupSmallScreen();
    m.unit = hangupUnit();
    m.diameter = (small ? 60 : 65) * m.unit;
    m.rowHeight = m.diameter + (small ? 20 : 30) * m.unit;
    m.buttonGapV = 16 * m.unit;
    m.mainButtonH = 60 * m.unit - 10;
    m.width = 3 * m.diameter + 20 * m.unit;
    // The title reserves the room, while build() creates the button when onMainButtonClick is set,
    // so a model with a main button needs both.
    if (model.mainButtonTitle) {
        m.height = m.rowHeight + m.buttonGapV + m.mainButtonH;
        m.rowY = m.buttonGapV + m.mainButtonH;
    } else {
        m.height = m.rowHeight;
        m.rowY = 0;
    }
    return m;
}

std::shared_ptr<HangupActionView> HangupActionView::initWithModel(const std::shared_ptr<MainActionViewModel>& model) {
    auto view = std::make_shared<HangupActionView>(model ? model : std::make_shared<MainActionViewModel>());
    // Kept out of the constructor because build() calls shared_from_this(), which needs a
    // shared_ptr that already owns the view.
    view->build();
    return view;
}

// Dereferences the model at once, so it must not be null.
HangupActionView::HangupActionView(std::shared_ptr<MainActionViewModel> model) : model_(std::move(model)) {
    m_ = measuresFor(*model_);
    setFrame({0, 0, m_.width, m_.height});
    threeButtonLeftFrame_ = {0, m_.rowY, m_.diameter, m_.rowHeight};
    // With a unit of 1 the three buttons start at 0, 75 and 150, which leaves 10 points between
    // neighbours and fills the width of 215.
    threeButtonMiddleFrame_ = {m_.diameter + 10 * m_.unit, m_.rowY, m_.diameter, m_.rowHeight};
    threeButtonRightFrame_ = {m_.width - m_.diameter, m_.rowY, m_.diameter, m_.rowHeight};
}

HangupActionView::~HangupActionView() {
    // The model is shared and can outlive this view, so the observer is taken off it here. A token
    // of 0 means build() has not registered one.
    if (observerToken_) model_->removeObserver(observerToken_);
}

void HangupActionView::build() {
    // Set before any button is made, because the main button and roundButton() both read it.
    borderTextColor_ = model_->lightBg ? Color::grayColor() : Color::fromRGB(0xBBBBBB);
    if (model_->onMainButtonClick) {
        auto button = std::make_shared<platform::Button>(Rect{0, 0, m_.width, m_.mainButtonH});
        if (model_->lightBg) {
            button->setBackgroundImage(FunctionUtility::imageWithColor(Color::clearColor()),
                                       platform::ControlState::Normal);
            button->setBackgroundImage(FunctionUtility::imageWithColor(pressedColor()),
                                       platform::ControlState::Highlighted);
        } else {
            button->setBackgroundImage(FunctionUtility::imageWithColor(Color::rgba(0, 0, 0, 0.3)),
                                       platform::ControlState::Normal);
            button->setBackgroundImage(FunctionUtility::imageWithColor(Color::rgba(0, 0, 0, 0.5)),
                                       platform::ControlState::Highlighted);
        }
        button->setTitle(model_->mainButtonTitle, platform::ControlState::Normal);
        button->setTitleColor(borderTextColor_, platform::ControlState::Normal);
        button->titleLabel()->setFont(Font::systemFont(17));
        // Half the height gives fully rounded ends; the clipping below makes the background images
        // follow them.
        button->setCornerRadius(m_.mainButtonH / 2);
        button->setClipsToBounds(true);
        button->setBorderWidth(1);
        button->setBorderColor(borderTextColor_);
        // A weak pointer, as the view owns the button and the button owns this action; a strong
        // one would keep the view alive in a cycle.
        std::weak_ptr<HangupActionView> weak = std::static_pointer_cast<HangupActionView>(shared_from_this());
        button->addAction(
            [weak](platform::Control&, const platform::Event*) {
                if (auto self = weak.lock()) self->onMainButtonPressed();
            },
            platform::ControlEvents::TouchUpInside);
        addSubview(button);
        mainButton_ = button;
    }
    addSpitButton();
    addRedialButton();
    addHideButton();
    // At most one guide is shown at build time, and the complain guide goes before the redial
    // guide.
    if (model_->spitGuideText())
        showFunctionGuide(*model_->spitGuideText(), true);
    else if (model_->redialGuideText)
        showFunctionGuide(*model_->redialGuideText, false);
    std::weak_ptr<HangupActionView> weak = std::static_pointer_cast<HangupActionView>(shared_from_this());
    // The callback holds the view weakly because the view itself holds the model. A complain guide
    // text present earlier was handled above; later changes arrive through here.
    observerToken_ = model_->addObserver([weak](const std::string& keyPath) {
        if (auto self = weak.lock()) self->observeValueForKeyPath(keyPath);
    });
}

std::shared_ptr<VoipSimpleButton> HangupActionView::roundButton(const Rect& frame, const std::string& glyph,
                                                                const std::string& caption,
                                                                const MainActionViewModel::Block& block) {
    auto button = VoipSimpleButton::initWithFrame(frame);
    // The glyph is the same in both states, so a press shows through the colours alone.
    button->setFontIconText(glyph);
    button->setFontIconTextPressed(glyph);
    button->setText(caption);
    button->setBgHighlighColor(pressedColor());
    button->setBorderColor(borderTextColor_);
    button->setFontIconHighlightColor(borderTextColor_);
    button->setPressBlock(block);
    addSubview(button);
    return button;
}

void HangupActionView::addSpitButton() {
    spitButton_ = roundButton(threeButtonRightFrame_, "X", "吐槽", model_->onSpitButtonClick);
    spitButton_->setPersistPressed(false);
}

void HangupActionView::addRedialButton() {
    // Unlike the other two round buttons, this one keeps the default persist-pressed setting.
    redialButton_ = roundButton(threeButtonLeftFrame_, "T", platform::L("voip_redial"), model_->onRedialButtonClick);
}

void HangupActionView::addHideButton() {
    hideButton_ = roundButton(threeButtonMiddleFrame_, "F", "关闭", model_->onHideButtonClick);
    hideButton_->setPersistPressed(false);
}

void HangupActionView::onMainButtonPressed() {
    // The handler is read from the model at the time of the press, so one replaced after build()
    // takes effect.
    if (model_->onMainButtonClick) model_->onMainButtonClick();
}

// Places a bubble 10 points above the button row, against the right edge for the complain button
// or the left edge for redial. With a unit of 1 and a text 20 high the bubble is 40 high: its top
// is at 66 - 10 - 40 = 16 with a main button and at -50 without.
void HangupActionView::showFunctionGuide(const std::string& text, bool isRightGuide) {
    const Font font = Font::systemFont(16 * m_.unit);
    const auto size = platform::TextMeasurer::shared().sizeOfText(text, font);
    const double w = std::ceil(size.width) + 20, h = std::ceil(size.height) + 20;
    const double x = isRightGuide ? m_.width - w : 0;
    const double y = m_.rowY - 10 - h;
    auto bubble = std::make_shared<platform::ImageView>(Rect{x, y, w, h});
    bubble->setImage(ZVDialerResourceManager::getImage(isRightGuide ? "hangup_spit_guide_bg@2x.png"
                                                                    : "hangup_redial_guide_bg@2x.png"));
    addSubview(bubble);
    // The label is 10 units shorter than the picture, so the text is centred in the upper part of
    // the bubble.
    auto label = std::make_shared<platform::Label>(Rect{x, y, w, h - 10 * m_.unit});
    label->setBackgroundColor(Color::clearColor());
    label->setTextColor(Color::fromRGB(0x4588BA));
    label->setTextAlignment(platform::TextAlignment::Center);
    label->setFont(font);
    label->setText(text);
    addSubview(label);
    // Without a main button the bubble stands above the block, over the page's middle.
    if (y < 0)
        for (const std::shared_ptr<platform::View>& part :
             {std::shared_ptr<platform::View>(bubble), std::shared_ptr<platform::View>(label)})
            platform::ReviewExemptions::exempt(part, platform::kReviewBounds,
                                               "without a main button the design stands the guide bubble above the "
                                               "button row, over the page's middle");
    guides_.push_back(bubble);
}

void HangupActionView::onMainButtonLoading() {
    if (!mainButton_) return;
    auto spinner = std::make_shared<platform::ActivityIndicatorView>(platform::ActivityIndicatorStyle::White);
    spinner->setTag(kSpinnerTag);
    // The button's centre is in this view's coordinates, so the spinner is added here beside the
    // button and not inside it.
    spinner->setCenter(mainButton_->center());
    addSubview(spinner);
    spinner->startAnimating();
}

// Finds the spinner by its tag, as no member refers to it. Without a spinner the search does
// nothing, and the button is still hidden if asked.
void HangupActionView::onMainButtonStopLoading(bool hide) {
    for (const auto& view : subviews())
        if (view->tag() == kSpinnerTag) {
            if (auto spinner = std::dynamic_pointer_cast<platform::ActivityIndicatorView>(view))
                spinner->stopAnimating();
            view->removeFromSuperview();
            // Removal changes the list of subviews, so the loop ends here instead of walking on.
            break;
        }
    if (hide && mainButton_) mainButton_->setHidden(true);
}

// Turns model changes into view changes. Other states and other key paths are ignored, and
// clearing the complain guide text leaves a shown bubble in place.
void HangupActionView::observeValueForKeyPath(const std::string& keyPath) {
    if (keyPath == "buttonState") {
        switch (model_->buttonState()) {
        case MainActionViewModel::kBusy: onMainButtonLoading(); break;
        case MainActionViewModel::kBusyEnded: onMainButtonStopLoading(false); break;
        case MainActionViewModel::kHidden: onMainButtonStopLoading(true); break;
        default: break;
        }
    } else if (keyPath == "spitGuideText") {
        if (model_->spitGuideText()) showFunctionGuide(*model_->spitGuideText(), true);
    }
}

// --- The dark cover behind the action block.

HangupGradientView::HangupGradientView(const Rect& frame, const Color& color) : View(frame), color_(color) {
    setBackgroundColor(Color::clearColor());
    // The cover is only painted, so it takes no touches itself.
    setUserInteractionEnabled(false);
}

void HangupGradientView::drawRect(const Rect&) {
    auto* ctx = platform::GraphicsContext::current();
    if (!ctx) return;
    const double h = bounds().size.height, w = bounds().size.width;
    if (h <= 0) return;
    // Half-point rows of the interpolated alpha: no seams between the stops.
    for (double y = 0; y < h; y += 0.5) {
        // Samples the middle of the row and scales it to the five intervals between the six stops.
        // With a height of 100, the row at y = 50 gives 2.5125: interval 2, alpha 0.5 + 0.2 *
        // 0.5125 = 0.6025, times the colour's own alpha.
        const double at = std::min(1.0, (y + 0.25) / h) * 5;
        // The cap keeps i + 1 inside the table when the position reaches 5, as it does for a view
        // less than a quarter point high.
        const int i = std::min(4, static_cast<int>(at));
        Color row = color_;
        row.alpha = color_.alpha * (kAlphas[i] + (kAlphas[i + 1] - kAlphas[i]) * (at - i));
        ctx->setFillColor(row);
        // The last row is cut to what remains of the height.
        ctx->fillRect({0, y, w, std::min(0.5, h - y)});
    }
}
