/*
 * Shows a text on a white card over a dimmed background and removes itself when closed. Its
 * contents are built on the first attachment to a superview, from the text kept by the constructor
 * and the bounds at that moment. The background button and the card's button share one close
 * action.
 */
#include "app/shell/standins/StandInCard.h"

#include "platform/foundation/Localization.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

StandInCard::StandInCard(std::string name, const std::string& text, const platform::Rect& frame)
    : platform::View(frame), name_(std::move(name)), text_(text) {}

// The card is made when it is first put on screen (subviews need a shared owner).
void StandInCard::didMoveToSuperview() {
    // A call without a superview builds nothing, and built_ stops a later attachment from adding a
    // second set of subviews.
    if (built_ || !superview()) return;
    built_ = true;
    setBackgroundColor(platform::Color::rgba(0, 0, 0, 0.7));
    auto closeAction = [this](platform::Control&, const platform::Event*) { close(); };
    // This button fills the view and goes in first, so the card and its button lie above it.
    auto outside = std::make_shared<platform::Button>(bounds());
    outside->addAction(closeAction, platform::ControlEvents::TouchUpInside);
    addSubview(outside);

    const double w = bounds().size.width;
    // Half the height less 80 centres a card 160 high: in a view of 320 by 480 it runs from 160 to
    // 320 and is 280 wide.
    auto card = std::make_shared<platform::View>(platform::Rect{20, bounds().size.height / 2 - 80, w - 40, 160});
    card->setBackgroundColor(platform::Color::whiteColor());
    card->setCornerRadius(6);
    addSubview(card);
    // Positions now count from the card; w - 72 is the card's width less 16 on each side, 248 in
    // that example.
    auto label = std::make_shared<platform::Label>(platform::Rect{16, 20, w - 72, 60});
    label->setNumberOfLines(0);
    label->setTextColor(platform::Color::fromRGB(0x333333));
    label->setText(text_);
    card->addSubview(label);
    auto button = std::make_shared<platform::Button>(platform::Rect{16, 96, w - 72, 44});
    button->setTitle(platform::L("Close"), platform::ControlState::Normal);
    button->setTitleColor(platform::Color::whiteColor(), platform::ControlState::Normal);
    button->setBackgroundColor(platform::Color::fromRGB(0x2FB35A));
    button->setCornerRadius(4);
    button->addAction(closeAction, platform::ControlEvents::TouchUpInside);
    card->addSubview(button);
}

void StandInCard::close() {
    // Leaving the superview may drop the last owner while a button's action is still running, so
    // this reference holds the view until close returns.
    auto keep = shared_from_this();
    removeFromSuperview();
}
