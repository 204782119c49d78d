/*
 * Lays out a dimmed message card and passes the taps of its two buttons to callbacks that the
 * owner sets. Cards must come from create: the constructor alone makes no labels or buttons, and
 * the text setters and getters use them without a null check.
 */
#include "app/shell/standins/MessageBoxUIView.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

std::shared_ptr<MessageBoxUIView> MessageBoxUIView::create(const platform::Rect& frame) {
    auto card = std::make_shared<MessageBoxUIView>(frame);
    // Building waits until make_shared has returned, since adding subviews needs the view to have
    // a shared owner.
    card->build();
    return card;
}

void MessageBoxUIView::build() {
    // The width is read once, so a later change of frame does not move the parts laid out here.
    const double w = frame().size.width;
    // The screen dimmed behind a white card that holds the texts and buttons.
    setBackgroundColor(platform::Color::rgba(0, 0, 0, 0.7));
    // The texts and buttons are siblings of this white view, not its children, so their positions
    // count from the whole view. It must be added before them or it would cover them. At a width
    // of 320 it spans 10 to 310 across and 70 to 300 down, and the action button ends at 284.
    auto card = std::make_shared<platform::View>(platform::Rect{10, 70, w - 20, 230});
    card->setBackgroundColor(platform::Color::whiteColor());
    card->setCornerRadius(6);
    addSubview(card);
    titleLabel_ = std::make_shared<platform::Label>(platform::Rect{20, 120, w - 40, 30});
    subtitleLabel_ = std::make_shared<platform::Label>(platform::Rect{20, 160, w - 40, 60});
    subtitleLabel_->setNumberOfLines(0);
    actionButton_ = std::make_shared<platform::Button>(platform::Rect{20, 240, w - 40, 44});
    closeButton_ = std::make_shared<platform::Button>(platform::Rect{w - 64, 80, 44, 44});
    closeButton_->setTitle(std::string("×"), platform::ControlState::Normal);
    closeButton_->setTitleColor(platform::Color::fromRGB(0x333333), platform::ControlState::Normal);
    actionButton_->setTitleColor(platform::Color::whiteColor(), platform::ControlState::Normal);
    actionButton_->setBackgroundColor(platform::Color::fromRGB(0x2FB35A));
    actionButton_->setCornerRadius(4);
    titleLabel_->setTextColor(platform::Color::fromRGB(0xE64340));
    subtitleLabel_->setTextColor(platform::Color::fromRGB(0x333333));
    // The closures hold a plain this: the view owns the buttons, so a shared pointer here would
    // keep the view alive for good.
    actionButton_->addAction([this](platform::Control&, const platform::Event*) { tapAction(); },
                             platform::ControlEvents::TouchUpInside);
    closeButton_->addAction([this](platform::Control&, const platform::Event*) { tapClose(); },
                            platform::ControlEvents::TouchUpInside);
    addSubview(titleLabel_);
    addSubview(subtitleLabel_);
    addSubview(actionButton_);
    addSubview(closeButton_);
}

void MessageBoxUIView::setTitle(const std::string& title) { titleLabel_->setText(title); }

void MessageBoxUIView::setSubtitle(const std::string& subtitle) {
    subtitleLabel_->setText(subtitle);
    // The label is refitted after the text is set, as its size depends on the new text.
    subtitleLabel_->sizeToFit();
}

void MessageBoxUIView::setActionTitle(const std::string& title) {
    actionButton_->setTitle(title, platform::ControlState::Normal);
}

std::string MessageBoxUIView::title() const { return titleLabel_->text(); }
std::string MessageBoxUIView::subtitle() const { return subtitleLabel_->text(); }
std::string MessageBoxUIView::actionTitle() const {
    return actionButton_->titleForState(platform::ControlState::Normal).value_or("");
}

void MessageBoxUIView::tapAction() {
    // Running a copy keeps the function alive even if the callback replaces action_ or releases
    // the card; an unset callback makes the tap do nothing. tapClose works the same way.
    if (auto action = action_) action();
}

void MessageBoxUIView::tapClose() {
    if (auto close = close_) close();
}
