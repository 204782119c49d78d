// The all-contacts list showing one node of the filter drawer: its requirements, the
// lettered or plain display, the title in the page header, the hints and the way back.
#include <algorithm>

#include "app/contactlist/ui/AllViewController.h"
#include "app/contactlist/ui/FavoriteNopersonHintView.h"
#include "app/contactlist/ui/FilterContactResultListView.h"
#include "app/contactlist/FilterNodeKinds.h"
#include "app/contactlist/ui/GroupOperationCommandBase.h"
#include "app/contactlist/ui/GroupOperationCommandCreator.h"
#include "app/contactlist/LeafNode.h"
#include "app/contacts/ContactCacheDataModel.h"
#include "app/contacts/Person.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/controls/ZVUISearchBar.h"
#include "app/uikit/skin/SkinHandler.h"
#include "platform/ui/Label.h"

// Turns a drawer node into display settings. A null node gives nullopt, while a node without an id
// list still gives a result with empty datas, so the caller has to test contactIds() itself to
// tell a missing list from an empty one.
std::optional<DisplayRequirementsForFilter> AllViewController::changeNodeToDisplayRequirements(
    const std::shared_ptr<LeafNodeWithContactIds>& node) {
    if (!node) return std::nullopt;
    DisplayRequirementsForFilter r;
    r.datas = node->contactIds().value_or(std::vector<int32_t>{});
    r.filterDescription = node->nodeDescription().value_or("");
    // Told by the node's kind, not by its localised description.
    r.needDisplayNote = node->kind() == FilterNodeKind::Note;
    // Only the recently created kind goes to the plain list; every other kind gets letter sections
    // and the index bar.
    r.needAZScrollist = node->kind() != FilterNodeKind::RecentlyCreated;
    return r;
}

// The content is switched first and the drawer is asked to slide back afterwards, also when the
// switch ended in the unfiltered list.
void AllViewController::refreshTableWithSelectedNode(const std::shared_ptr<LeafNodeWithContactIds>& node) {
    refreshTableWithSelectedNodeWithoutRestore(node);
    restoreViewLocation();
}

// The delegate is held weakly, so once it is gone or was never set this does nothing.
void AllViewController::restoreViewLocation() {
    if (auto d = restoreDelegate_.lock()) d->restoreViewLocation();
}

void AllViewController::refreshTableWithSelectedNodeWithoutRestore(
    const std::shared_ptr<LeafNodeWithContactIds>& node) {
    // view() is called here for its effect of loading the page, because the steps below use
    // table_, filterList_ and the hints without null tests.
    if (!isViewLoaded()) view();
    // Stored before anything is shown, since updateHints() and haveContacts() read leafNode_ and
    // not the argument. The fallback below clears it again.
    leafNode_ = node;
    auto requirements = changeNodeToDisplayRequirements(node);
    // A node with no id list returns to all contacts. One whose list is present but empty stays a
    // filter, with a count of 0 in its title and possibly a hint.
    if (!requirements || !node->contactIds()) {
        backToAllViewController();
        return;
    }
    prepareTheHeaderBarDisplayForFilterWithDisplayRequireMents(*requirements);
    if (requirements->needAZScrollist) {
        filterList_->setHidden(true);
        // The flag and both containers must be in place before the arrange call at the end of this
        // branch, because that call reloads the table.
        loadDataFromFilter_ = true;
        ContactModelNew::Sections contacts;
        ContactModelNew::Keys keys;
        keys.reserve(28);
        ContactModelNew::buildIndexArrayToNewContactsContainerAndKeyContainers(requirements->datas, contacts, keys);
        filterContacts_ = std::move(contacts);
        filterKeys_ = std::move(keys);
        displayType_ = requirements->needDisplayNote ? 1 : 0;
        arrangeAllViewControllerToDisplayFilterContent();
    } else {
        filterList_->refreshTableWithSelectedNode(node);
        filterList_->setHidden(false);
        // The plain list lies over the lettered table, which is not hidden, so it has to be
        // brought to the front.
        view()->bringSubviewToFront(filterList_.get());
        if (indexView_) indexView_->removeFromSuperview();
        if (filterLabel_) filterLabel_->setHidden(false);
    }
    updateHints();
}

// Shows at most one hint, and only for a group node with no contacts. Group id 0xffff (65535)
// selects the ungrouped hint, any other group the group hint, and a node of another kind or no
// node hides both.
void AllViewController::updateHints() {
    auto group = std::dynamic_pointer_cast<GroupNode>(leafNode_);
    const bool empty = !haveContacts();
    if (group && group->groupID() == kUngroupedGroupId) {
        hintGroup_->setHidden(true);
        hintUngroup_->setHidden(!empty);
    } else if (group) {
        hintUngroup_->setHidden(true);
        hintGroup_->setHidden(!empty);
    } else {
        hintGroup_->setHidden(true);
        hintUngroup_->setHidden(true);
    }
    if (!hintGroup_->isHidden()) view()->bringSubviewToFront(hintGroup_.get());
    if (!hintUngroup_->isHidden()) view()->bringSubviewToFront(hintUngroup_.get());
}

void AllViewController::setTitleBarHidden(bool hidden) {
    if (auto bar = parentTitleBar_.lock()) bar->setHidden(hidden);
}

void AllViewController::prepareTheHeaderBarDisplayForFilterWithDisplayRequireMents(
    const DisplayRequirementsForFilter& r) {
    // The label is made once, on the first filter, and reused with new text. It keeps 85 points
    // free on each side: on a screen 320 wide it is 150 wide and runs from 85 to 235.
    if (!filterLabel_) {
        filterLabel_ =
            std::make_shared<platform::Label>(platform::Rect{85, headerBarTopOffset(), screenWidth() - 170, 45});
        if (auto parent = parent1_.lock()) {
            parent->view()->addSubview(filterLabel_);
            SkinHandler::setSkinStyleForViewWithHost("defaultUILabel_style", *filterLabel_, SkinHost(parent));
        }
        filterLabel_->setLineBreakMode(platform::LineBreakMode::TruncatingMiddle);
        filterLabel_->setTextAlignment(platform::TextAlignment::Center);
        filterLabel_->setFont(platform::Font::systemFont(19));
    }
    setTitleBarHidden(true);
    // The number in the title is the count of ids in the node, not of rows drawn.
    filterTitle_ = StringNumberPair(r.filterDescription, static_cast<int32_t>(r.datas.size()));
    filterLabel_->setText(filterTitle_.stringNumberPair());
}

// With the search bar hidden the table starts at 0 and takes over its 45 points: 320 + 45 gives
// the 365 used here. backToAllViewController() sets the smaller frame again.
void AllViewController::arrangeAllViewControllerToDisplayFilterContent() {
    const double h = heightAdaptedToScreen(365);
    table_->setFrame({0, 0, screenWidth(), h});
    tabelViewReload();
    addNewIndexSectionViewWithFrame({screenWidth() - kIndexWidth, 0, kIndexWidth, h});
    if (filterLabel_) filterLabel_->setHidden(false);
    searchBar_->setHidden(true);
    table_->setContentOffset({0, 0}, false);
}

void AllViewController::addNewIndexSectionViewWithFrame(const platform::Rect& frame) {
    // Each call makes a new bar, so the previous one has to leave the view or the bars would pile
    // up.
    if (indexView_) indexView_->removeFromSuperview();
    indexView_ = SectionIndexView::initSectionIndexView(frame);
    SkinHandler::setSkinStyleForViewWithHost("DRAW_RECT_STYLE", *indexView_, SkinHost(view()));
    // Passed weakly because this page owns the bar; a strong pointer back would keep both alive.
    indexView_->setDelegate(std::weak_ptr<SectionIndexDelegate>(self()));
    view()->addSubview(indexView_);
    buildSectionIndexView();
}

// Undoes the filter: flag and node are cleared before the reload, so the table is not reloaded
// with the filter still marked as active. It also serves as the fallback for a node that cannot be
// displayed.
void AllViewController::backToAllViewController() {
    if (!isViewLoaded()) view();
    loadDataFromFilter_ = false;
    leafNode_.reset();
    table_->setFrame({0, kSearchBarHeight, screenWidth(), heightAdaptedToScreen(320)});
    addNewIndexSectionViewWithFrame(
        {screenWidth() - kIndexWidth, kSearchBarHeight, kIndexWidth, heightAdaptedToScreen(320)});
    if (filterLabel_) filterLabel_->setHidden(true);
    searchBar_->setHidden(false);
    setTitleBarHidden(false);
    filterList_->setHidden(true);
    displayType_ = 0;
    tabelViewReload();
    // Posted only after the filter state is cleared and the table reloaded.
    platform::NotificationCenter::defaultCenter().post(N_CONTACT_BACK_TO_ALL);
    hintGroup_->setHidden(true);
    hintUngroup_->setHidden(true);
}

void AllViewController::onClickAddMembersButton() {
    if (auto command = GroupOperationCommandCreator::commandForTypeWithData(kAddMembersCommand))
        command->onClickedWithPageNode(leafNode_);
}

// An active node decides alone: a missing or empty id list means no contacts, even if the address
// book has some. Without a node the test is whether any section exists.
bool AllViewController::haveContacts() const {
    if (leafNode_) return leafNode_->contactIds() && !leafNode_->contactIds()->empty();
    return !allContacts().empty();
}

bool AllViewController::havePhoneNumbers() const {
    // This test also guarantees that the id list dereferenced below is present.
    if (!haveContacts()) return false;
    if (leafNode_) {
        for (int32_t id : *leafNode_->contactIds()) {
            auto phones = Person::getPhonesByRecordID(id);
            if (phones && !phones->empty()) return true;
        }
        return false;
    }
    for (const auto& [key, section] : allContacts()) {
        for (const auto& entry : section) {
            // An entry may hold something other than a record, for which get_if gives null, and
            // the record pointer itself may be null; both are tested before phones is read. The
            // search stops at the first number found.
            const auto* record = std::get_if<ContactModelNew::Record>(&entry);
            if (record && *record && !(*record)->phones.empty()) return true;
        }
    }
    return false;
}
