/*
 * Shows a plain page with a coloured header bar and one centred note. The factory only stores its
 * three arguments; viewDidLoad later turns them into the bar's title, its colour and the note's
 * text. A back tap comes from the bar through its delegate link to gotoBack, which pops the page.
 */
#include "app/account/stream/UserStreamViewController.h"

#include "app/uikit/ScreenMetrics.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"

std::shared_ptr<UserStreamViewController> UserStreamViewController::initWithBonusTypeAndHeaderTitleBgColor(
    int32_t bonusType, const std::string& headerTitle, const platform::Color& bgColor) {
    auto page = std::make_shared<UserStreamViewController>();
    page->bonusType_ = bonusType;
    page->headerTitle_ = headerTitle;
    page->bgColor_ = bgColor;
    return page;
}

void UserStreamViewController::viewDidLoad() {
    platform::ViewController::viewDidLoad();
    const double w = screenWidth();
    view()->setBackgroundColor(platform::Color::whiteColor());
    headerBar_ = VoipTopSectionHeaderBar::initWithFrame({0, 0, w, headerBarTopOffset() + 45});
    headerBar_->setBackgroundColor(bgColor_);
    headerBar_->headerTitle()->setText(headerTitle_);
    // shared_from_this needs the page to be owned by a shared_ptr already, which the factory sees
    // to.
    headerBar_->setDelegate(std::dynamic_pointer_cast<VoipTopSectionHeaderBarProtocol>(shared_from_this()));
    view()->addSubview(headerBar_);
    auto note = std::make_shared<platform::Label>(platform::Rect{20, headerBarHeight() + 40, w - 40, 24});
    note->setTextAlignment(platform::TextAlignment::Center);
    note->setTextColor(platform::Color::grayColor());
    note->setFont(platform::Font::systemFont(15));
    // Every type other than 2 gets the data wording, including the default 0.
    note->setText(bonusType_ == 2 ? "免费分钟奖励记录" : "流量奖励记录");
    view()->addSubview(note);
}

void UserStreamViewController::gotoBack() {
    // Outside a navigation controller a back tap does nothing.
    if (auto navigation = navigationController()) navigation->popViewController(true);
}
