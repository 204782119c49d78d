/*
 * Lists the contact groups in a table that stays in editing mode and passes each edit on to the
 * shared group model or to the group dialogs. The rows are read from the model on demand, and a
 * model-changed notification reloads them. A row's index is also its index in the model, because
 * only the last entry is left out. loadView places the page one screen width to the right,
 * popUpToTop slides it in, and goToBack saves the order and slides it out.
 */
#include "app/contactlist/ui/GroupManagerViewController.h"

#include "app/contactlist/ui/ChangeGroupService.h"
#include "app/contacts/GroupModel.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/controls/HeaderBar.h"
#include "app/uikit/controls/ZVHeaderButton.h"
#include "app/uikit/rows/ZVCreateCell.h"
#include "app/uikit/skin/SkinHandler.h"
#include "app/uikit/skin/WithSkin.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

namespace {

// The groups the page lists: the model's entries but the last ("Ungrouped").
int listedGroupCount() {
    // Four entries give 3 rows and one entry gives 0. The empty check keeps an empty model from
    // giving -1.
    const auto& groups = GroupModel::pseudoSingletonInstance()->groups();
    return groups.empty() ? 0 : static_cast<int>(groups.size()) - 1;
}

void setStatusBarFromSkinValue(const char* style) {
    const auto v = ZVDialerResourceManager::sharedManager().getResourceNameByStyle(style);
    // Only the string "1" selects the default status bar style; a missing value or one of another
    // type gives light content.
    const bool dark = v.isString() && v.stringValue() == "1";
    platform::Application::sharedApplication().setStatusBarStyle(dark ? platform::StatusBarStyle::Default
                                                                      : platform::StatusBarStyle::LightContent);
}

// The key window (a launch hint's window may come first), else the first.
std::shared_ptr<platform::Window> firstWindowOfApp() {
    if (auto key = platform::Application::sharedApplication().keyWindow()) return key;
    const auto windows = platform::Application::sharedApplication().windows();
    return windows.empty() ? nullptr : windows.front();
}

}  // namespace

GroupManagerViewController::~GroupManagerViewController() {
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    // The skin handler is registered at the end of loadView, so a page that was never loaded has
    // none to remove.
    if (isViewLoaded()) ZVDialerResourceManager::sharedManager().removeSkinHandlerForView(view().get());
}

void GroupManagerViewController::loadView() {
    const double w = screenWidth(), t = headerBarTopOffset(), a = applicationFrameHeight(), h = headerBarHeight();
    // The page starts just off the right edge: with a width of 320 and a top offset of 20 its
    // origin is (320, 0). The two slides change only x, so their frames must keep the same y and
    // size.
    auto root = std::make_shared<platform::View>(platform::Rect{w, 20 - t, w, a});
    root->setBackgroundColor(platform::Color::clearColor());
    setView(root);
    const SkinHost host(root);
    // The header's buttons belong to the page's own view, so their actions hold the page weakly to
    // avoid a cycle.
    std::weak_ptr<GroupManagerViewController> weak =
        std::static_pointer_cast<GroupManagerViewController>(shared_from_this());

    // The header: "Done" (which slides the page out) on the left, "Add" on the right.
    PageHeaderParts header;
    header.title = platform::L("Manage groups");
    header.titleFrame = platform::Rect{60, t, w - 120, 45};
    header.buttons = {{.frame = {0, 0, 50, 45},
                       .title = platform::L("Done"),
                       .action =
                           [weak] {
                               if (auto page = weak.lock()) page->goToBack();
                           }},
                      {.frame = {w - 50, 0, 50, 45}, .title = platform::L("Add"), .action = [weak] {
                           if (auto page = weak.lock()) page->addGroup();
                       }}};
    const auto views = installHeader(header);
    // The views come back in the order of header.buttons, "Done" first and "Add" second;
    // reordering the entries above means changing these indexes too.
    cancel_ = views.buttons[0];
    add_ = views.buttons[1];

    table_ = std::make_shared<platform::TableView>(platform::Rect{0, h, w, heightAdaptedToScreen(415)},
                                                   platform::TableViewStyle::Plain);
    WithSkin::setSkinStyleWithHostForStyle(*table_, host, std::string("UITableView_withBackground_style"));
    ZVCreateCell::setExtraCellLineHidden(*table_);
    auto self = std::static_pointer_cast<GroupManagerViewController>(shared_from_this());
    table_->setTableDelegate(std::weak_ptr<platform::TableViewDelegate>(self));
    table_->setDataSource(std::weak_ptr<platform::TableViewDataSource>(self));
    root->addSubview(table_);
    // Every row shows its delete and reorder controls from the start.
    table_->setEditing(true, false);

    // Dialogs report nothing back to this page, so this notification is how an added or renamed
    // group reaches the table. The destructor removes the observer.
    platform::NotificationCenter::defaultCenter().addObserver<GroupManagerViewController>(
        self, N_GROUP_MODEL_CHANGED, nullptr,
        [](GroupManagerViewController& page, const platform::Notification&) { page.onGroupModelChanged(); });
    ZVDialerResourceManager::sharedManager().addSkinHandlerForView(root);
}

void GroupManagerViewController::popUpToTop() {
    // The view is fetched before the table is touched, because table_ exists only once loadView
    // has run.
    auto root = view();
    table_->reloadData();
    // Adding the view to the window itself puts the page above whatever the window already shows.
    // Without a window it is not added anywhere.
    if (auto window = firstWindowOfApp()) window->addSubview(root);
    setStatusBarFromSkinValue("statusBar_isDefaultStyle");
    const double w = screenWidth(), t = headerBarTopOffset(), a = applicationFrameHeight();
    platform::View::animateWithDuration(kAnimationSeconds, [root, w, t, a] { root->setFrame({0, 20 - t, w, a}); });
}

void GroupManagerViewController::goToBack() {
    // The order is stored every time the page is left.
    GroupModel::pseudoSingletonInstance()->saveSortedGroups();
    // Gives the status bar back the look of the page underneath, undoing what popUpToTop set.
    setStatusBarFromSkinValue("ExpandableViewController_statusBar_style");
    auto root = view();
    const double w = screenWidth(), t = headerBarTopOffset(), a = applicationFrameHeight();
    // The view leaves the window only when the slide has ended; removing it at once would cut the
    // animation short. The blocks hold the view itself, so it outlives the page if the page is
    // released meanwhile.
    platform::View::animateWithDuration(
        kAnimationSeconds,
        [root, w, t, a] {
            root->setFrame({w, 20 - t, w, a});
        },
        [root](bool) { root->removeFromSuperview(); });
}

void GroupManagerViewController::addGroup() { ChangeGroupService::getSharedChangeGroupService()->addGroup(); }

void GroupManagerViewController::clickCell(CustomEditingCell& cell) {
    // The row shows the name behind four spaces.
    const std::string text = cell.textLabel()->text();
    // "    Family" gives "Family", and a text of four characters or fewer gives an empty name. The
    // 4 must match the spaces put in front by cellForRowAtIndexPath.
    ChangeGroupService::getSharedChangeGroupService()->renameGroupByIdOldName(cell.cell_data(),
                                                                              text.size() > 4 ? text.substr(4) : "");
}

void GroupManagerViewController::onGroupModelChanged() {
    if (table_) table_->reloadData();
}

bool GroupManagerViewController::implements(platform::TableOptional m) const {
    using O = platform::TableOptional;
    // Each method named here is overridden by this class; the row count and the cells are not
    // optional and so are not listed.
    return m == O::HeightForRow || m == O::EditingStyleForRow || m == O::CommitEditingStyle || m == O::CanEditRow ||
           m == O::CanMoveRow || m == O::MoveRow;
}

int GroupManagerViewController::numberOfRowsInSection(platform::TableView&, int) { return listedGroupCount(); }

std::shared_ptr<platform::TableViewCell> GroupManagerViewController::cellForRowAtIndexPath(platform::TableView& table,
                                                                                           platform::IndexPath ip) {
    // A reused cell keeps its skin style, so that is set only on a new one. The delegate, group id
    // and text are set on every pass, since a reused cell still carries those of another row.
    auto cell = std::dynamic_pointer_cast<CustomEditingCell>(table.dequeueReusableCellWithIdentifier("Cell"));
    if (!cell) {
        cell = CustomEditingCell::initWithStyle(platform::TableViewCellStyle::Default, std::string("Cell"));
        WithSkin::setSkinStyleWithHostForStyle(*cell, SkinHost(view()), std::string("FennickTableViewCell_style"));
    }
    cell->setDelegate(std::weak_ptr<CustomEditingCellProtocol>(
        std::static_pointer_cast<GroupManagerViewController>(shared_from_this())));
    const auto& groups = GroupModel::pseudoSingletonInstance()->groups();
    if (ip.row >= 0 && ip.row < static_cast<int>(groups.size())) {
        const auto& group = groups[static_cast<size_t>(ip.row)];
        cell->setCell_data(group->group_id);
        cell->textLabel()->setText("    " + group->group_name);
    }
    return cell;
}

void GroupManagerViewController::commitEditingStyle(platform::TableView& table,
                                                    platform::TableViewCellEditingStyle style, platform::IndexPath ip) {
    // Only a delete is acted on; other editing styles change nothing.
    if (style != platform::TableViewCellEditingStyle::Delete) return;
    // The row can be passed as it is: row 2 is entry 2 of the model.
    GroupModel::pseudoSingletonInstance()->deleteGroup(ip.row);
    table.reloadData();
}

void GroupManagerViewController::moveRow(platform::TableView&, platform::IndexPath from, platform::IndexPath to) {
    // Changes the order in the model only; goToBack saves it when the page is left.
    GroupModel::pseudoSingletonInstance()->moveGroupFrom(from.row, to.row);
}
