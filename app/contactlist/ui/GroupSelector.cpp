/*
 * Shows one contact's groups with check boxes and writes the choice back when the user leaves. The
 * rows hold the pending ticks: loadData rebuilds them from the model but carries the old ticks
 * over, a tap flips one, and popSelector turns each into a membership write and a notification.
 * Adding a group takes another path: the service is asked for it, and the notification that
 * follows makes the contact a member without waiting for the back button.
 */
#include "app/contactlist/ui/GroupSelector.h"

#include "app/contactinfo/ui/screens/GroupSelectorDelegate.h"
#include "app/contactinfo/ui/screens/ZVGroupSelectActionController.h"
#include "app/contactlist/ui/ChangeGroupService.h"
#include "app/contactlist/ui/GroupSelectorCell.h"
#include "app/contacts/GroupDBA.h"
#include "app/contacts/GroupModel.h"
#include "app/contacts/GroupedContactsModel.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/controls/ZVHeaderButton.h"
#include "app/uikit/rows/ZVCreateCell.h"
#include "app/uikit/skin/SkinHandler.h"
#include "app/uikit/skin/WithSkin.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"

namespace {

platform::Color paletteColor(const char* name) {
    return ZVDialerResourceManager::sharedManager().getUIColorFromNumberString(std::string(name));
}

// Change type 0 stands for joined and 1 for left, as popSelector passes them. The value under
// KEY_GROUP_ID is a whole record, not a bare number.
void postPersonGroupChange(int32_t groupID, int32_t personID, int32_t changeType) {
    platform::Value::Dictionary info;
    info[KEY_GROUP_ID] = platform::Value(std::shared_ptr<platform::Record>(
        NotiPersonGroupChangeData::initWithGroupContact(groupID, personID, changeType)));
    platform::NotificationCenter::defaultCenter().post(N_PERSON_GROUP_CHANGE, nullptr, platform::Value(info));
}

}  // namespace

// Ticks in the given rows count as pending: the loadData of the first appearance keeps them over
// the model's memberships for the same groups.
std::shared_ptr<GroupSelector> GroupSelector::make(int32_t personId, std::shared_ptr<GroupSelectorDelegate> delegate,
                                                   Rows rows) {
    auto page = std::make_shared<GroupSelector>();
    page->setPersonId(personId);
    page->setDelegate(std::move(delegate));
    page->setGroupBelongArr(std::move(rows));
    return page;
}

GroupSelector::~GroupSelector() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

std::string GroupSelector::headerColorStyle(int32_t personId) {
    // Six colours, chosen by the id's remainder: person 14 gives 14 % 6 = 2, so
    // "person_default_image_2_color". Ids below zero are taken as 0 first, as the remainder of a
    // negative number could be negative and name no such style.
    return "person_default_image_" + std::to_string((personId > 0 ? personId : 0) % 6) + "_color";
}

void GroupSelector::loadView() {
    const double w = screenWidth(), t = headerBarTopOffset(), a = applicationFrameHeight();
    // The root is t taller than the application frame, so that the table below the header ends at
    // its bottom edge. With t = 20 and a = 460 the root is 480 high, the header takes 65 and the
    // table the remaining 415.
    auto root = std::make_shared<platform::View>(platform::Rect{0, 0, w, a + t});
    root->setBackgroundColor(paletteColor("zv_color_grey_50"));
    setView(root);
    auto self = std::static_pointer_cast<GroupSelector>(shared_from_this());
    // The header's callbacks hold the page weakly; a strong reference would let the page's own
    // buttons keep it alive.
    std::weak_ptr<GroupSelector> weak = self;

    // The header in the contact's colour: a white title, the white back arrow at its size
    // (the back button applies the ticks) and "Add".
    PageHeaderParts header;
    header.light = true;
    header.frame = platform::Rect{0, 0, w, t + 45};
    header.groundColour = ZVDialerResourceManager::getColorForStyle(headerColorStyle(personId_))
                              .value_or(platform::Color::fromRGB(0x2DA1F7));
    header.title = platform::L("Select group");
    header.titleFrame = platform::Rect{80, t, w - 160, 45};
    header.titleFontSize = 19;
    header.titleStyle = "";
    header.onBack = [weak] {
        if (auto page = weak.lock()) page->popSelector();
    };
    header.buttons = {{.frame = {w - 50, 0, 50, 45},
                       .title = platform::L("Add"),
                       .style = "",
                       .action =
                           [weak] {
                               if (auto page = weak.lock()) page->addGroup();
                           },
                       .fontSize = 17,
                       .titleColour = platform::Color::whiteColor()}};
    // "Add" is the only button given, hence the first one returned.
    add_ = installHeader(header).buttons.front();

    table_ =
        std::make_shared<platform::TableView>(platform::Rect{0, t + 45, w, a - 45}, platform::TableViewStyle::Plain);
    ZVCreateCell::setExtraCellLineHidden(*table_);
    WithSkin::setSkinStyleWithHostForStyle(*table_, SkinHost(root), std::string("UITableView_withBackground_style"));
    table_->setBackgroundColor(paletteColor("zv_color_grey_50"));
    table_->setTableDelegate(std::weak_ptr<platform::TableViewDelegate>(self));
    table_->setDataSource(std::weak_ptr<platform::TableViewDataSource>(self));
    table_->setRowHeight(kRowHeight);
    root->addSubview(table_);

    auto& center = platform::NotificationCenter::defaultCenter();
    center.addObserver<GroupSelector>(
        self, N_GROUP_MODEL_ADDED, nullptr,
        [](GroupSelector& page, const platform::Notification& note) { page.loadDataForAddingGroup(note); });
    // Any change of the group model rebuilds the list, which is why loadData has to preserve ticks
    // the user has not applied yet.
    center.addObserver<GroupSelector>(self, N_GROUP_MODEL_CHANGED, nullptr,
                                      [](GroupSelector& page, const platform::Notification&) { page.loadData(); });
}

void GroupSelector::viewWillAppear(bool animated) {
    platform::ViewController::viewWillAppear(animated);
    loadData();
}

void GroupSelector::loadData() {
    Rows rows = ZVGroupSelectActionController::groupRowsByPersonId(personId_);
    // For a group already listed the old tick wins over the model: if group 7 was ticked but not
    // applied, it stays ticked though the contact is not yet a member. A group listed for the
    // first time keeps the model's state, and one no longer in the model drops out.
    for (auto& row : rows)
        for (const auto& old : rows_)
            if (old && old->group_data_model && old->group_data_model->groupID == row->group_data_model->groupID)
                row->setIn_this_group(old->in_this_group);
    rows_ = std::move(rows);
    // The table exists only after loadView; before that just the rows are replaced.
    if (table_) table_->reloadData();
}

void GroupSelector::loadDataForAddingGroup(const platform::Notification& note) {
    // The group the model has just made, as it names it: the address book's own list is not
    // in creation order.
    const auto& info = note.userInfo;
    const platform::Value id = info.isDictionary() ? info[KEY_GROUP_MODEL_ADDED] : platform::Value();
    // A notification without a usable group id, or a page without a real person, changes nothing.
    if (!id.isNumber() || id.intValue() <= 0 || personId_ <= 0) return;
    // Written to the model at once, not kept as a pending tick, so a rebuild that lists the group
    // for the first time finds the contact in it.
    GroupedContactsModel::addMemberById(personId_, static_cast<int32_t>(id.intValue()));
}

void GroupSelector::addGroup() { ChangeGroupService::getSharedChangeGroupService()->addGroup(); }

void GroupSelector::popSelector() {
    // Popping may release the last outside reference to the page while this method is still
    // running.
    auto keep = shared_from_this();
    // A copy: the notifications may rebuild the rows.
    const Rows rows = rows_;
    for (const auto& row : rows) {
        if (!row || !row->group_data_model) continue;
        const int32_t groupID = row->group_data_model->groupID;
        if (row->in_this_group) {
            // The membership is written before its notification goes out, so observers that read
            // the model see the new state.
            GroupedContactsModel::addMemberById(personId_, groupID);
            postPersonGroupChange(groupID, personId_, 0);
        } else {
            GroupedContactsModel::deleteMemberById(personId_, groupID);
            postPersonGroupChange(groupID, personId_, 1);
        }
    }
    // The closing notification carries no user info, so observers of this name must cope with its
    // absence as well as with a record.
    platform::NotificationCenter::defaultCenter().post(N_PERSON_GROUP_CHANGE);
    if (delegate_) delegate_->groupChanged();
    if (auto navigation = navigationController()) navigation->popViewController(true);
}

bool GroupSelector::implements(platform::TableOptional m) const { return m == platform::TableOptional::DidSelectRow; }

int GroupSelector::numberOfRowsInSection(platform::TableView&, int) { return static_cast<int>(rows_.size()); }

std::shared_ptr<platform::TableViewCell> GroupSelector::cellForRowAtIndexPath(platform::TableView&,
                                                                              platform::IndexPath ip) {
    // A new cell is made on each call, so no name or tick from another row can linger in it.
    auto cell = GroupSelectorCell::initWithStyle(platform::TableViewCellStyle::Default, std::string("Cell"));
    cell->setSelectionStyle(platform::TableViewCellSelectionStyle::Blue);
    cell->refreshSeparateLineColor(paletteColor("zv_color_grey_150"));
    // An index outside the rows gives a null row and so a cell without a name and with an empty
    // box, not an access past the end.
    const auto& row = ip.row >= 0 && ip.row < static_cast<int>(rows_.size()) ? rows_[size_t(ip.row)] : nullptr;
    if (row && row->group_data_model) cell->groupNameLabel()->setText(row->group_data_model->groupName);
    cell->setSelectorImage(row && row->in_this_group);
    return cell;
}

void GroupSelector::didSelectRowAtIndexPath(platform::TableView& table, platform::IndexPath ip) {
    table.deselectRowAtIndexPath(ip, true);
    if (ip.row < 0 || ip.row >= static_cast<int>(rows_.size()) || !rows_[size_t(ip.row)]) return;
    auto& row = rows_[size_t(ip.row)];
    // Only the pending tick changes here; memberships stay as they are until popSelector.
    row->setIn_this_group(!row->in_this_group);
    // The table may have no cell for the row. The tick is then still kept in the row, and the cell
    // takes it when it is next built.
    if (auto cell = std::dynamic_pointer_cast<GroupSelectorCell>(table.cellForRowAtIndexPath(ip)))
        cell->setSelectorImage(row->in_this_group);
}
