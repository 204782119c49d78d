/*
 * Sets up the coloured bar at the top of the call-history page and passes taps on its two buttons
 * to a delegate. The parts are created once from the contact model; after that a mode decides how
 * the buttons look. Each tap is forwarded with the current mode, so the delegate, not the bar,
 * decides whether the left button goes back or deletes and whether the right one starts or ends
 * editing.
 */
#include "app/contactpage/ui/ContactHistoryHeaderBar.h"

#include "app/contactpage/ContactInfoModel.h"
#include "app/contactpage/ContactInfoUtil.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/controls/PageHeader.h"
#include "app/uikit/controls/ZVHeaderButton.h"
#include "app/uikit/skin/SkinHandler.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace {

constexpr const char* kBackIcon = "white_navigation_back_icon@2x.png";

}  // namespace

std::shared_ptr<ContactHistoryHeaderBar> ContactHistoryHeaderBar::initWithFrameAndModel(const platform::Rect& frame,
                                                                                        const ContactInfoModel& model) {
    auto bar = std::make_shared<ContactHistoryHeaderBar>(frame);
    bar->build(model);
    return bar;
}

void ContactHistoryHeaderBar::build(const ContactInfoModel& model) {
    const double w = bounds().size.width;
    const double t = headerBarTopOffset();
    setBackgroundColor(ContactInfoUtil::personColor(model.personId));

    // The light header on the contact's colour: the back arrow (Delete while editing), the
    // title, and Edit (Done while editing). The bar owns its buttons: an action never
    // outlives it.
    PageHeaderParts parts;
    parts.light = true;
    parts.title = model.firstStr.value_or("");
    // Leaves 50 points free on each side for the buttons: in a bar 320 wide the title runs from 50
    // to 270.
    parts.titleFrame = platform::Rect{50, t, w - 100, 45};
    parts.titleFontName = "Helvetica-Light";
    parts.onBack = [this] { headerLeftButtonAction(); };
    parts.buttons = {{.frame = {w - 50, 0, 50, 45},
                      .title = platform::L("Edit"),
                      .style = "",
                      .action = [this] { headerRightButtonAction(); },
                      .fontSize = 17,
                      .titleColour = platform::Color::whiteColor()}};
    auto views = PageHeader::fill(*this, SkinHost(this), parts);
    titleLabel_ = views.title;
    leftButton_ = views.back;
    // The back button starts with an image only; its font and colour are set here for the "Delete"
    // title it gets in editing mode.
    leftButton_->titleLabel()->setFont(platform::Font::systemFont(17));
    leftButton_->setTitleColor(platform::Color::whiteColor(), platform::ControlState::Normal);
    rightButton_ = views.buttons.at(0);
}

void ContactHistoryHeaderBar::refreshHeaderMode(int mode) {
    // Stored before the check below, so a mode the bar has no look for leaves the buttons
    // unchanged but is still reported with taps.
    mode_ = mode;
    if (mode != kNormal && mode != kEditing && mode != kNoCalls) return;
    const bool editing = mode == kEditing;
    rightButton_->setTitle(platform::L(editing ? "Done" : "Edit"), platform::ControlState::Normal);
    rightButton_->setHidden(mode == kNoCalls);
    // Image and title are set together and one of them is always empty, otherwise the arrow and
    // "Delete" would show at once.
    leftButton_->setImage(editing ? nullptr : ZVDialerResourceManager::getImage(kBackIcon),
                          platform::ControlState::Normal);
    leftButton_->setTitle(editing ? platform::L("Delete") : std::string(), platform::ControlState::Normal);
}

void ContactHistoryHeaderBar::headerLeftButtonAction() {
    // Without a delegate the tap does nothing.
    if (auto d = delegate()) d->headerLeftButtonAction(mode_);
}

void ContactHistoryHeaderBar::headerRightButtonAction() {
    if (auto d = delegate()) d->headerRightButtonAction(mode_);
}
