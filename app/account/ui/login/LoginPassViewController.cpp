/*
 * Builds a page by hand, without the base class's view: a white background, a header bar and,
 * below it, a table for which the page is both data source and delegate. The table asks for the
 * sections, rows and headings; each row turns its index path into a person id and hands that to a
 * cell, which looks the contact up itself. The page keeps no contact data of its own. Going back
 * leaves for the root page.
 */
#include "app/account/ui/login/LoginPassViewController.h"

#include "app/account/ui/login/VoipFriendViewCell.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"

namespace {
// Cells are created and looked up under this same identifier; with two different ones no cell
// would ever be reused.
constexpr const char* kCellId = "VoipFriendViewCell";
}

void LoginPassViewController::loadView() {
    const double w = screenWidth();
    const double h = screenHeight();
    auto root = std::make_shared<platform::View>(platform::Rect{0, 0, w, h});
    setView(root);
    auto background = std::make_shared<platform::View>(platform::Rect{0, 0, w, h});
    background->setBackgroundColor(platform::Color::whiteColor());
    root->addSubview(background);
    // Needs a page that is already owned by a shared pointer, so the view must not be loaded from
    // the constructor.
    auto self = std::static_pointer_cast<LoginPassViewController>(shared_from_this());

    headerBar_ = VoipTopSectionHeaderBar::initWithFrame({0, 0, w, headerBarHeight()});
    headerBar_->setDelegate(std::static_pointer_cast<VoipTopSectionHeaderBarProtocol>(self));
    headerBar_->setBackgroundColor(
        ZVDialerResourceManager::getColorForStyle("zv_color_green_500").value_or(platform::Color::greenColor()));
    root->addSubview(headerBar_);

    // The rest of the screen under the header bar; the scroll view and the table both take this
    // frame.
    const platform::Rect below{0, headerBarHeight(), w, h - headerBarHeight()};
    frontView_ = std::make_shared<platform::ScrollView>(below);
    // The content is at least 544 points high: an area of 500 scrolls by 44, while one of 600 gets
    // a content of exactly 600.
    frontView_->setContentSize({w, std::max(544.0, below.size.height)});
    frontView_->setBounces(true);
    frontView_->setShowsVerticalScrollIndicator(false);
    frontView_->setShowsHorizontalScrollIndicator(false);
    root->addSubview(frontView_);

    fennickFriendTableView_ = std::make_shared<platform::TableView>(below, platform::TableViewStyle::Plain);
    if (auto colour = ZVDialerResourceManager::getColorForStyle("defaultBackground_color"))
        fennickFriendTableView_->setBackgroundColor(*colour);
    fennickFriendTableView_->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    fennickFriendTableView_->setRowHeight(kRowHeight);
    fennickFriendTableView_->setTableDelegate(std::static_pointer_cast<platform::TableViewDelegate>(self));
    fennickFriendTableView_->setDataSource(std::static_pointer_cast<platform::TableViewDataSource>(self));
    // Comes after the row height, delegate and data source are set, since loading asks them for
    // the rows.
    fennickFriendTableView_->reloadData();
    root->addSubview(fennickFriendTableView_);
}

// Names the optional table callbacks this page answers. Keep it in step with the overrides in the
// class: a callback left out here is declared as not provided.
bool LoginPassViewController::implements(platform::TableOptional option) const {
    using O = platform::TableOptional;
    return option == O::NumberOfSections || option == O::HeightForRow || option == O::HeightForHeaderInSection ||
           option == O::ViewForHeaderInSection;
}

std::shared_ptr<platform::TableViewCell> LoginPassViewController::cellForRowAtIndexPath(platform::TableView& table,
                                                                                        platform::IndexPath indexPath) {
    // Gives ids 0 to 5 without gaps or repeats: section 1, row 2 is 3 * 1 + 2 = 5. The factor has
    // to equal the number of rows in a section, or two rows would share an id or ids would be
    // skipped.
    const int32_t personId = 3 * indexPath.section + indexPath.row;
    // The cast fails both when no cell is waiting and when it is of another type, and a new cell
    // is then built. A reused cell only gets new label texts and keeps its layout and picture.
    if (auto reused = std::dynamic_pointer_cast<VoipFriendViewCell>(table.dequeueReusableCellWithIdentifier(kCellId))) {
        reused->setData(personId);
        return reused;
    }
    return VoipFriendViewCell::initWithStyleReuseIdentifierPersonIdSizeImage(
        platform::TableViewCellStyle::Subtitle, std::string(kCellId), personId, {screenWidth(), kRowHeight},
        ZVDialerResourceManager::sharedManager().getImageByName("bing_validation_icon@2x.png"));
}

std::shared_ptr<platform::View> LoginPassViewController::viewForHeaderInSection(platform::TableView& table,
                                                                                int section) {
    // Takes the width from the table, not the screen, so the heading fits the table it belongs to;
    // at 320 the label is 320 - 32 = 288 wide.
    const double w = table.bounds().size.width;
    auto header = std::make_shared<platform::View>(platform::Rect{0, 0, w, kHeaderHeight});
    header->setBackgroundColor(
        ZVDialerResourceManager::getColorForStyle("zv_color_grey_200").value_or(platform::Color::lightGrayColor()));
    auto label = std::make_shared<platform::Label>(platform::Rect{16, 0, w - 32, kHeaderHeight});
    label->setNumberOfLines(2);
    label->setFont(platform::Font::systemFont(14));
    label->setBackgroundColor(platform::Color::clearColor());
    label->setText(
        platform::L(section == 0 ? "voip_now_invite_friend_to_get_more_time" : "voip_call_fennick_user_not_stop"));
    // Green for the invitation, blue for the calls, dark enough on the grey heading.
    label->setTextColor(
        ZVDialerResourceManager::getColorForStyle(section == 0 ? "zv_color_green_700" : "zv_color_blue_700")
            .value_or(platform::Color::blackColor()));
    header->addSubview(label);
    return header;
}

// Drops every page above the root, not just this one. Outside a navigation controller it does
// nothing.
void LoginPassViewController::gotoBack() {
    if (auto navigation = navigationController()) navigation->popToRootViewController(true);
}
