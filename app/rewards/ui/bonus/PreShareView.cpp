/*
 * Builds the red-packet overlay from one ShareData and reports which of its two buttons was
 * pressed. The static entry point makes the view, fills it and puts it on top of the parent, and
 * the caller attaches the two callbacks afterwards. All positions derive from the envelope's
 * rectangle, so that is worked out first and the labels and buttons are laid over it. Empty
 * strings in the data decide which picture, lines and button title appear. Either button takes the
 * overlay off its parent before its callback runs.
 */
#include "app/rewards/ui/bonus/PreShareView.h"

#include <cmath>

#include "app/uikit/FunctionUtility.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace {

using platform::Color;

// Dividing by 255.0 keeps the fraction; with integers 194 / 255 would be 0.
Color rgb(int r, int g, int b) { return Color::rgba(r / 255.0, g / 255.0, b / 255.0); }
const Color kRed = rgb(194, 43, 29);
const Color kGrey = rgb(126, 122, 110);
const Color kGold = rgb(255, 213, 101);

// The envelope's drawn size when the skin has no picture.
constexpr platform::Size kEnvelopeSize{300, 400};

}  // namespace

std::shared_ptr<PreShareView> PreShareView::showPreShareView(const ShareData& data, platform::View& parent) {
    const auto bounds = parent.bounds();
    auto view = std::make_shared<PreShareView>(platform::Rect{0, 0, bounds.size.width, bounds.size.height}, data);
    // Filling the view waits until make_shared has returned, because build calls shared_from_this,
    // which needs an owning shared_ptr and so can't run in the constructor.
    view->build(data);
    parent.addSubview(view);
    parent.bringSubviewToFront(view.get());
    return view;
}

PreShareView::PreShareView(const platform::Rect& frame, const ShareData&) : View(frame) {}

void PreShareView::build(const ShareData& data) {
    setBackgroundColor(Color::rgba(0, 0, 0, 0.5));
    // The type alone decides whether a bonus counts as received; a quantity without a type shows
    // nothing.
    const bool received = !data.instantBonusType().empty();
    envelopeName_ = received ? "share_packet_bg_normal@2x.png" : "share_packet_bg_special@2x.png";
    auto image = ZVDialerResourceManager::getImage(envelopeName_);
    // Sizes are drawn for a screen 410 wide. On a 360 screen the scale is about 0.878, so the 300
    // by 400 fallback becomes about 263 by 351 and, in a view 360 wide, starts at x of about 48.
    const double scale = screenWidth() / 410.0;
    const platform::Size natural = image ? image->size() : kEnvelopeSize;
    const double w = natural.width * scale, h = natural.height * scale;
    const double x = (frame().size.width - w) / 2, y = (frame().size.height - h) / 2;
    envelope_ = std::make_shared<platform::ImageView>(platform::Rect{x, y, w, h});
    envelope_->setImage(image);
    if (!image) {
        // No artwork in the skin: a plain red card stands for the envelope.
        envelope_->setBackgroundColor(rgb(214, 64, 48));
        envelope_->setCornerRadius(8);
    }
    addSubview(envelope_);

    // Adds a centred one-line label over the envelope. The top is a fraction of the envelope's
    // height, while the height is in points and isn't scaled.
    auto label = [&](double top, double height, const platform::Font& font, const Color& colour) {
        auto l = std::make_shared<platform::Label>(platform::Rect{x + 10, y + top * h, w - 20, height});
        l->setFont(font);
        l->setTextColor(colour);
        l->setTextAlignment(platform::TextAlignment::Center);
        l->setNumberOfLines(1);
        l->setBackgroundColor(Color::clearColor());
        addSubview(l);
        return l;
    };
    // The received bonus stacks from the top of the envelope's card; the amount's line grows
    // with its font.
    const double amountSize = 32 * screenWidth() / 360.0;
    // At a width of 360 the font is 32 and the line ceil(41.6) = 42 high.
    const double amountHeight = std::ceil(amountSize * 1.3);
    heading_ = label(0.09, 22, platform::Font::systemFont(18), kRed);
    heading_->setText("恭喜你获得");
    // Dividing by h turns points into the fraction that label multiplies back. The amount starts
    // 24 below the heading's top, and the kind 26 + 42 = 68 below it on a 360 screen, which leaves
    // gaps of 2.
    amount_ = label(0.09 + 24 / h, amountHeight, platform::Font::systemFont(amountSize), kRed);
    kind_ = label(0.09 + (26 + amountHeight) / h, 20, platform::Font::systemFont(17), kGrey);
    message_ = label(0.50, 40, platform::Font::systemFont(17), Color::whiteColor());
    hint_ = label(0.62, 20, platform::Font::systemFont(16), Color::whiteColor());

    // Received bonus.
    if (!received) {
        // The labels are hidden rather than left out, so their accessors still return objects.
        heading_->setHidden(true);
        amount_->setHidden(true);
        kind_->setHidden(true);
    } else if (!data.instantBonusQuantity().empty()) {
        amount_->setText(data.instantBonusQuantity());
        kind_->setText(data.instantBonusType());
    } else {
        // Without a quantity the type takes the large line, and the small one has nothing left to
        // say.
        amount_->setText(data.instantBonusType());
        kind_->setHidden(true);
    }

    // The promise for sharing; its first "%s" is the quantity, large and golden.
    const std::string& promise = data.shareBonusMessage();
    if (promise.empty()) {
        message_->setHidden(true);
    } else if (auto at = promise.find("%s"); at != std::string::npos) {
        // "Get %s now" with quantity 5 gives the runs "Get ", "5" and " now". A second "%s" would
        // stay as text, and one at the very end just leaves the last run empty.
        platform::AttributedText text;
        const auto body = platform::Font::systemFont(17);
        text.runs.push_back({promise.substr(0, at), body, Color::whiteColor(), false});
        text.runs.push_back({data.shareBonusQuantity(), platform::Font::systemFont(30), kGold, false});
        text.runs.push_back({promise.substr(at + 2), body, Color::whiteColor(), false});
        message_->setAttributedText(std::move(text));
    } else {
        message_->setFont(platform::Font::systemFont(16));
        message_->setText(promise);
    }

    if (data.shareBonusHint().empty())
        hint_->setHidden(true);
    else
        hint_->setText(data.shareBonusHint());

    const double buttonHeight = screenWidth() < 360 ? 30 : 50;
    share_ = std::make_shared<platform::Button>(platform::Rect{x + w * 0.2, y + h * 0.74, w * 0.6, buttonHeight});
    // Without a promise the title only acknowledges the offer, yet a press still runs the share
    // callback.
    share_->setTitle(promise.empty() ? "知道了" : "发红包", platform::ControlState::Normal);
    share_->setTitleColor(kRed, platform::ControlState::Normal);
    share_->setBackgroundImage(FunctionUtility::imageWithColor(rgb(249, 203, 92)), platform::ControlState::Normal);
    share_->setBackgroundImage(FunctionUtility::imageWithColor(kGold), platform::ControlState::Highlighted);
    share_->setCornerRadius(2);
    // Clipping makes the background pictures follow the rounded corners.
    share_->setClipsToBounds(true);
    // The view owns the button and the button keeps the handler, so a strong pointer captured
    // there would form a cycle and the view would never be freed.
    std::weak_ptr<PreShareView> weak = std::static_pointer_cast<PreShareView>(shared_from_this());
    share_->addTarget(
        shared_from_this(),
        [weak](platform::Control&, const platform::Event*) {
            if (auto self = weak.lock()) self->onShareClicked();
        },
        platform::ControlEvents::TouchUpInside);
    addSubview(share_);

    // Sits 4 points inside the envelope's top right corner: 36 from the edge less its own 32.
    close_ = std::make_shared<platform::Button>(platform::Rect{x + w - 36, y + 4, 32, 32});
    if (auto closeImage = ZVDialerResourceManager::getImage("share_packet_close@2x.png"))
        close_->setImage(closeImage, platform::ControlState::Normal);
    else
        close_->setTitle("×", platform::ControlState::Normal);
    close_->addTarget(
        shared_from_this(),
        [weak](platform::Control&, const platform::Event*) {
            if (auto self = weak.lock()) self->onCloseClicked();
        },
        platform::ControlEvents::TouchUpInside);
    addSubview(close_);
}

void PreShareView::onShareClicked() {
    // Leaving the parent may drop the last owner, so this reference keeps the view and its
    // callback alive until the method ends.
    auto keep = std::static_pointer_cast<PreShareView>(shared_from_this());
    removeFromSuperview();
    if (shareBlock_) shareBlock_();
}

void PreShareView::onCloseClicked() {
    // Held for the same reason as in onShareClicked.
    auto keep = std::static_pointer_cast<PreShareView>(shared_from_this());
    removeFromSuperview();
    if (cancelBlock_) cancelBlock_();
}
