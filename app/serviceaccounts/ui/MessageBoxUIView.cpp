/*
 * Builds the card overlay from code and resizes it to fit each text. The factory creates the
 * subviews once; the setters then refill the same card for every message, and setSubtitle also
 * recomputes the card's height and the button's position. Taps are passed on to the delegate or
 * the blocks. Moving to the next card takes two calls: playLeftOutWithCompletion parks the card
 * off the right edge, its completion refills the card, and playRightIn brings it back.
 */
#include "app/serviceaccounts/ui/MessageBoxUIView.h"

#include "app/uikit/FunctionUtility.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/controls/ZVButton.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ReviewExemptions.h"
#include "platform/ui/TextMeasurer.h"

using platform::Color;
using platform::Font;
using platform::Rect;

namespace {

Color paletteColor(const char* name) {
    return ZVDialerResourceManager::sharedManager().getUIColorFromNumberString(std::string(name));
}

}  // namespace

// A 360-point-wide screen gives 1 and a 720-point one gives 2, so layout constants read as points
// on a 360-wide screen.
double MessageBoxUIView::unit() { return screenWidth() / 360.0; }

std::shared_ptr<MessageBoxUIView> MessageBoxUIView::initWithFrame(const Rect& frame) {
    auto view = std::make_shared<MessageBoxUIView>(frame);
    // Can't move into the constructor: build() calls shared_from_this, which works only once a
    // shared_ptr owns the view. The setters dereference the subviews made here, so a view
    // constructed directly must not be used without it.
    view->build();
    return view;
}

void MessageBoxUIView::build() {
    const double u = unit(), sw = screenWidth(), sh = screenHeight();
    setBackgroundColor(Color::clearColor());
    // The backdrop swallows the touches outside the card.
    auto backdrop = std::make_shared<platform::Button>(bounds());
    backdrop->setBackgroundColor(Color::rgba(0, 0, 0, 0.7));
    platform::ReviewExemptions::exempt(backdrop, platform::kReviewCovered,
                                       "the card's dimmed full-screen backdrop lies under it");
    addSubview(backdrop);

    // On a 360 by 640 screen this is x 20, y 225, 320 wide and 190 high. The height is only a
    // starting value that setSubtitle replaces; x and width stay as the resting layout.
    contentView_ = std::make_shared<platform::View>(Rect{20 * u, (sh - 190 * u) / 2, sw - 40 * u, 190 * u});
    contentView_->setBackgroundColor(paletteColor("zv_color_white"));
    contentView_->setCornerRadius(4);
    contentView_->setClipsToBounds(true);
    addSubview(contentView_);

    const double cardW = contentView_->frame().size.width;
    closeButton_ = std::make_shared<platform::Button>(Rect{cardW - 45 * u, 0, 45 * u, 45 * u});
    closeButton_->setTitle(std::string("×"), platform::ControlState::Normal);
    closeButton_->titleLabel()->setFont(Font::systemFont(16 * u));
    closeButton_->setTitleColor(paletteColor("zv_color_black_transparency_500"), platform::ControlState::Normal);
    closeButton_->setBackgroundImage(FunctionUtility::imageWithColor(paletteColor("zv_color_black_transparency_100")),
                                     platform::ControlState::Highlighted);
    // The buttons belong to this view and keep their actions, so capturing a strong pointer would
    // keep the view alive forever.
    std::weak_ptr<MessageBoxUIView> weak = std::static_pointer_cast<MessageBoxUIView>(shared_from_this());
    closeButton_->addAction(
        [weak](platform::Control&, const platform::Event*) {
            if (auto self = weak.lock()) self->closeView();
        },
        platform::ControlEvents::TouchUpInside);
    contentView_->addSubview(closeButton_);

    leftPageLabel_ = std::make_shared<platform::Label>(Rect{15 * u, 15 * u, sw / 2, 15 * u});
    leftPageLabel_->setTextAlignment(platform::TextAlignment::Left);
    leftPageLabel_->setBackgroundColor(Color::clearColor());
    leftPageLabel_->setTextColor(paletteColor("zv_color_grey_200"));
    leftPageLabel_->setFont(Font::systemFont(15 * u));
    platform::ReviewExemptions::exempt(leftPageLabel_, platform::kReviewContrast,
                                       "the card's design draws the n/m page count in zv_color_grey_200 on white");
    contentView_->addSubview(leftPageLabel_);

    // The card is 40 units narrower than the screen, so a width of screen minus 70 leaves 15 units
    // on both sides. The text and button below use minus 80 for 20 units.
    titleLabel_ = std::make_shared<platform::Label>(Rect{15 * u, 40 * u, sw - 70 * u, 24 * u});
    titleLabel_->setTextAlignment(platform::TextAlignment::Center);
    titleLabel_->setBackgroundColor(Color::clearColor());
    titleLabel_->setFont(Font::systemFont(24 * u));
    contentView_->addSubview(titleLabel_);

    subtitleLabel_ = std::make_shared<platform::Label>(Rect{20 * u, 94 * u, sw - 80 * u, 15 * u});
    subtitleLabel_->setNumberOfLines(0);
    subtitleLabel_->setBackgroundColor(Color::clearColor());
    subtitleLabel_->setTextColor(paletteColor("zv_color_grey_600"));
    subtitleLabel_->setFont(Font::systemFont(15 * u));
    contentView_->addSubview(subtitleLabel_);

    actionButton_ = ZVButton::initWithFrame(Rect{20 * u, 139 * u, sw - 80 * u, 46 * u}, 0, "", "");
    actionButton_->addAction(
        [weak](platform::Control&, const platform::Event*) {
            if (auto self = weak.lock()) self->actionClicked();
        },
        platform::ControlEvents::TouchUpInside);
    contentView_->addSubview(actionButton_);
}

void MessageBoxUIView::setTitle(const std::string& title) { titleLabel_->setText(title); }

// On a 360 by 640 screen with a text measured 18 high, the card becomes 24 + 18 + 5 + 46 + 120 =
// 213 high, its top moves to 213.5 and the button to 147. The text starts at 94 and ends at 112,
// above the button.
void MessageBoxUIView::setSubtitle(const std::string& subtitle) {
    const double u = unit(), sw = screenWidth(), sh = screenHeight();
    subtitleLabel_->setText(subtitle);
    const double h = std::min<double>(
        platform::TextMeasurer::shared().sizeOfText(subtitle, Font::systemFont(15 * u), sw - 80 * u).height, sh);
    // Texts up to 30 units high are centred; taller ones read as a paragraph and are aligned left.
    subtitleLabel_->setTextAlignment(h <= 2 * 15 * u ? platform::TextAlignment::Center : platform::TextAlignment::Left);
    Rect text = subtitleLabel_->frame();
    text.size.height = h;
    subtitleLabel_->setFrame(text);
    // The measured height counts once more scaled, and 5 points unscaled, as laid out.
    const double cardH = 24 * u + h * u + 5 + 46 * u + 120 * u;
    // Only height and y change. x is kept because the card may be parked off screen between two
    // slides when its text is replaced.
    Rect card = contentView_->frame();
    card.size.height = cardH;
    card.origin.y = (sh - cardH) / 2;
    contentView_->setFrame(card);
    Rect button = actionButton_->frame();
    button.origin.y = cardH - 20 * u - 46 * u;
    actionButton_->setFrame(button);
}

void MessageBoxUIView::setTitleType(int type) {
    static const char* const kColours[] = {"zv_color_green_500", "zv_color_orange_500", "zv_color_red_400"};
    // Returns before titleType_ is touched, so after an unknown type both the stored type and the
    // colour remain those of the previous card.
    if (type < 0 || type > 2) return;
    titleType_ = type;
    titleLabel_->setTextColor(paletteColor(kColours[type]));
}

void MessageBoxUIView::setLeftPageHeader(const std::string& text) { leftPageLabel_->setText(text); }

void MessageBoxUIView::setActionTitle(const std::string& title) { actionButton_->setFirstLineText(title); }

// The blocks capture the card and not the view, so they stay valid if the view is released during
// the slide.
void MessageBoxUIView::playLeftOutWithCompletion(Block completion) {
    auto card = contentView_;
    platform::View::animateWithDuration(
        0.2,
        [card] {
            Rect f = card->frame();
            f.origin.x = -screenWidth();
            card->setFrame(f);
            card->setAlpha(0.5);
        },
        [card, completion = std::move(completion)](bool) {
            // The jump to the right edge comes before the completion, so a playRightIn started
            // there enters from the right. Without that call the card stays off screen and half
            // transparent.
            Rect f = card->frame();
            f.origin.x = screenWidth();
            card->setFrame(f);
            if (completion) completion();
        });
}

void MessageBoxUIView::playRightIn() {
    auto card = contentView_;
    // Must equal the x given to the card in build(), or the card would rest off centre after the
    // first slide.
    const double x = 20 * unit();
    platform::View::animateWithDuration(0.2, [card, x] {
        Rect f = card->frame();
        f.origin.x = x;
        card->setFrame(f);
        card->setAlpha(1);
    });
}

// A delegate that has been destroyed counts as none, and the block is tried instead. The block is
// copied first, so it may replace close_ while it runs.
void MessageBoxUIView::closeView() {
    if (auto delegate = delegate_.lock())
        delegate->close();
    else if (auto close = close_)
        close();
}

// Same order as closeView: a live delegate takes the tap and the action block isn't called; with
// neither set the tap does nothing.
void MessageBoxUIView::actionClicked() {
    if (auto delegate = delegate_.lock())
        delegate->doAction();
    else if (auto action = action_)
        action();
}

std::string MessageBoxUIView::title() const { return titleLabel_->text(); }
std::string MessageBoxUIView::subtitle() const { return subtitleLabel_->text(); }
std::string MessageBoxUIView::leftPageHeader() const { return leftPageLabel_->text(); }
std::string MessageBoxUIView::actionTitle() const {
    // The button may have no title label, in which case the caption reads as empty.
    return actionButton_->title() ? actionButton_->title()->text() : "";
}
