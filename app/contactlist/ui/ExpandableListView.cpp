/*
 * Builds the drawer's subviews and turns events from the tab bar, the table, the tree's nodes and
 * the notification center into changes of two things: the tree on show and the current filter
 * leaf. The table callbacks look rows up in rootNode_ by visible index, so a change in what is
 * open or loaded shows only after a reload. Load notices drive a counter that holds refreshTable
 * back until it is zero again; the end that brings it there looks the filter up anew, tells the
 * container and then reloads. Views come from initWithFrame, because the subviews are made in a
 * separate build step.
 */
#include "app/contactlist/ui/ExpandableListView.h"

#include <algorithm>

#include "app/contactlist/ui/AllViewController.h"
#include "app/contactlist/ui/DataContainersProtocol.h"
#include "app/contactlist/FilterNodeKinds.h"
#include "app/contactlist/ui/GroupManagerViewController.h"
#include "app/contactlist/ui/PushRightView.h"
#include "app/contacts/ContactCacheDataManager.h"
#include "app/foundation/analytics/ZVAnalyticManager.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/controls/HeadTabBar.h"
#include "app/uikit/controls/ZVUIButton.h"
#include "app/uikit/rows/ZVCreateCell.h"
#include "app/uikit/skin/SkinHandler.h"
#include "app/uikit/skin/WithSkin.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/dispatch/Queue.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "platform/ui/TextMeasurer.h"

namespace {

// The usage event of a tap on a top-level node, by its kind (not by its row, which moves
// with open groups and hidden nodes).
const char* treeEventFor(FilterNodeKind kind) {
    switch (kind) {
    case FilterNodeKind::AllContacts: return "EV_ALL_CONTACTS_ON_SMART";
    case FilterNodeKind::MembersGroup: return "EV_MY_GROUP_ON_SMART";
    case FilterNodeKind::CityGroup: return "EV_CITIES_GROUP_ON_SMART";
    case FilterNodeKind::CompanyGroup: return "EV_COMPANY_GROUP_ON_SMART";
    case FilterNodeKind::RecentlyCreated: return "EV_LATEST_ADD_ON_SMART";
    case FilterNodeKind::Note: return "EV_NOTE_GROUP_ON_SMART";
    // Other kinds give null, which didSelectRowAtIndexPath takes as nothing to log.
    default: return nullptr;
    }
}

// On a screen 320 points wide this is 260. The background, the button and the wait view are placed
// from this width, not from the view's own frame.
double drawerWidth() { return screenWidth() - 60; }

}  // namespace

// build calls shared_from_this, which works only once a shared_ptr owns the view, so it can't run
// from the constructor.
std::shared_ptr<ExpandableListView> ExpandableListView::initWithFrame(const platform::Rect& frame) {
    auto view = std::make_shared<ExpandableListView>(frame);
    view->build();
    return view;
}

// Weak pointers to the view have already expired here and shared_from_this can no longer be used,
// so the registrations are removed by the raw address.
ExpandableListView::~ExpandableListView() {
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    SkinHandler::removeRecursively(SkinHost(this));
    ZVDialerResourceManager::sharedManager().removeSkinHandlerForView(this);
    currentNode_.reset();
    if (swipe_) removeGestureRecognizer(swipe_.get());
}

// Subviews are added from back to front: the background image first, the wait view, if needed,
// last so that it covers the rest. Vertical positions start from t, the header's top offset; with
// a height of 480 and t at 20, the table starts at 65 and is 415 high.
void ExpandableListView::build() {
    auto self = std::static_pointer_cast<ExpandableListView>(shared_from_this());
    const SkinHost host(self);
    const double w = frame().size.width, h = frame().size.height, t = headerBarTopOffset();

    auto back =
        std::make_shared<platform::ImageView>(platform::Rect{0, 0, drawerWidth(), heightAdaptedToScreen(460) + t});
    WithSkin::setSkinStyleWithHostForStyle(*back, host, std::string("ExpandableListViewBack_image"));
    addSubview(back);

    headerTab_ = HeadTabBar::initWithFrame({0, t + 7.5, 100, 30}, 1);
    headerTab_->setExpandableHeadTabBar(true);
    WithSkin::setSkinStyleWithHostForStyle(*headerTab_, host, std::string("expandableList_new_headtabbar_style"));
    headerTab_->setDelegate(std::weak_ptr<BaseTabBarDelegate>(self));
    addSubview(headerTab_);

    tableView_ = std::make_shared<platform::TableView>(platform::Rect{0, 45 + t, w, h - 45 - t},
                                                       platform::TableViewStyle::Plain);
    tableView_->setAutoresizingMask(platform::Autoresizing::FlexibleHeight);
    tableView_->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    ZVCreateCell::setExtraCellLineHidden(*tableView_);
    WithSkin::setSkinStyleWithHostForStyle(*tableView_, host, std::string("expandableListView_table_style"));
    tableView_->setTableDelegate(std::weak_ptr<platform::TableViewDelegate>(self));
    tableView_->setDataSource(std::weak_ptr<platform::TableViewDataSource>(self));
    tableView_->setRowHeight(kRowHeight);
    addSubview(tableView_);

    auto& center = platform::NotificationCenter::defaultCenter();
    // The deselection is queued even when the notice arrives on the main thread, so it runs after
    // the poster's current work. The queued block holds the view weakly and does nothing if the
    // view is gone by then.
    center.addObserver<ExpandableListView>(
        self, N_CONTACT_BACK_TO_ALL, nullptr, [](ExpandableListView& v, const platform::Notification&) {
            platform::Queue::main()->async([weak = std::weak_ptr<ExpandableListView>(
                                                std::static_pointer_cast<ExpandableListView>(v.shared_from_this()))] {
                if (auto list = weak.lock()) list->deselectLastRow();
            });
        });
    loadDataCount_ = 0;

    groupManage_ = std::make_shared<ZVUIButton>(platform::Rect{drawerWidth() - 65, t + 7.5, 60, 30});
    groupManage_->titleLabel()->setFont(platform::Font::systemFont(17));
    groupManage_->titleLabel()->setNumberOfLines(2);
    WithSkin::setSkinStyleWithHostForStyle(*groupManage_, host,
                                           std::string("ExpandableViewController_groupManage_style"));
    groupManage_->setTitle(platform::L("Manage groups"), platform::ControlState::Normal);
    // Its title takes two lines at 17 points, taller than the 30-point frame: the button
    // grows about the frame's centre to the lines' height, so that they show whole in it.
    const double titleHeight =
        groupManage_->titleLabel()->sizeThatFits({60, platform::TextMeasurer::kUnbounded}).height;
    // With a title 42 points high the frame starts 6 points higher, at t + 1.5, and its centre
    // stays at t + 22.5.
    if (titleHeight > 30)
        groupManage_->setFrame({drawerWidth() - 65, t + 7.5 - (titleHeight - 30) / 2, 60, titleHeight});
    // The view owns the button and the recognizer, and they own their handlers; a strong pointer
    // captured there would form a cycle and the view would never be freed.
    std::weak_ptr<ExpandableListView> weak = self;
    groupManage_->addAction(
        [weak](platform::Control&, const platform::Event*) {
            if (auto v = weak.lock()) v->navigate2GroupManage();
        },
        platform::ControlEvents::TouchUpInside);
    addSubview(groupManage_);

    groupManageView_ = std::make_shared<GroupManagerViewController>();

    // Until the engine is ready the button stays hidden under the wait view; dismissWaitView
    // undoes both.
    if (!ContactCacheDataManager::isEngineInited()) {
        groupManage_->setHidden(true);
        addWaitView();
        center.addObserver<ExpandableListView>(
            self, N_ENGINE_INIT, nullptr, [](ExpandableListView& v, const platform::Notification&) {
                // The strong pointer goes into the queued block, so a notice from another thread
                // keeps the view alive until the main thread has removed the wait view.
                auto list = std::static_pointer_cast<ExpandableListView>(v.shared_from_this());
                if (platform::isMainThread())
                    list->dismissWaitView();
                else
                    platform::Queue::main()->async([list] { list->dismissWaitView(); });
            });
    }
    setCurrentNode(rootNode_ ? rootNode_->defaultNode() : nullptr);

    ZVDialerResourceManager::sharedManager().addSkinHandlerForView(self);
    auto swipe = std::make_shared<platform::SwipeGestureRecognizer>([weak](platform::GestureRecognizer& r) {
        if (auto v = weak.lock()) v->handleSwipeFrom(r);
    });
    swipe->direction = platform::SwipeDirection::Left;
    swipe_ = swipe;
    addGestureRecognizer(swipe_);
}

// A null node, or one that isn't a LeafNodeWithContactIds, clears the current filter, so
// currentNode_ is either a leaf with contact ids or null.
void ExpandableListView::setCurrentNode(std::shared_ptr<ExpandableNode> node) {
    currentNode_ = std::dynamic_pointer_cast<LeafNodeWithContactIds>(node);
}

void ExpandableListView::addWaitView() {
    waitView_ = std::make_shared<platform::View>(platform::Rect{0, 0, drawerWidth(), screenHeight()});
    waitView_->setBackgroundColor(platform::Color::clearColor());
    // Our spinner takes a colour: the large white one in the skin's detail-text colour.
    auto spinner = std::make_shared<platform::ActivityIndicatorView>(platform::ActivityIndicatorStyle::WhiteLarge);
    // When the skin has no such colour the spinner keeps the white of its style.
    if (auto c = ZVDialerResourceManager::getColorForStyle("defaultCellDetailText_color")) spinner->setColor(*c);
    spinner->setHidesWhenStopped(true);
    spinner->setFrame({(drawerWidth() - 48) / 2, screenHeight() / 2, 48, 48});
    spinner->startAnimating();
    waitView_->addSubview(spinner);
    addSubview(waitView_);
}

// Can be called again: once waitView_ is reset, a second call only shows the button.
void ExpandableListView::dismissWaitView() {
    groupManage_->setHidden(false);
    if (waitView_) {
        waitView_->removeFromSuperview();
        waitView_.reset();
    }
}

// The two lists run in parallel: the index the tab bar reports for a title picks the tree from
// nodes. The titles must reach the tab bar before keys is moved away. rootNode_ is not touched
// here; it comes from setRootNode or from a change of tab.
void ExpandableListView::setNodeSetKeySet(std::vector<std::shared_ptr<SmartGroupNode>> nodes,
                                          std::vector<std::string> keys) {
    headerTab_->tabBarTitle(keys);
    if (keys.size() == 1) headerTab_->setUserInteractionEnabled(false);
    rootNodeSets_ = std::move(nodes);
    rootNodeKeys_ = std::move(keys);
}

void ExpandableListView::handleSwipeFrom(platform::GestureRecognizer&) {
    if (auto drawer = filterView_.lock()) drawer->restoreViewLocation();
}

void ExpandableListView::onClickAtIndexBar(int index) {
    // The page index starts at 0, so a tap on the first tab does nothing until another has been
    // chosen; the first tree on show therefore has to come from setRootNode.
    if (index == currentPageIndex_) return;
    if (index < 0 || index >= static_cast<int>(rootNodeSets_.size())) return;
    currentPageIndex_ = index;
    rootNode_ = rootNodeSets_[static_cast<size_t>(index)];
    groupManage_->setHidden(index != 1);
    // Tab 1, the one that shows the button, gets a table 45 points shorter than the others.
    const double bottom = index == 1 ? 90 : 45;
    tableView_->setFrame({0, headerBarHeight(), drawerWidth(), heightAdaptedToScreen(460) - bottom});
    refreshTable();
}

void ExpandableListView::navigate2GroupManage() { groupManageView_->popUpToTop(); }

// While a load is running the reload is skipped, not lost: the last onEndLoadData calls this again
// with the count at zero.
void ExpandableListView::refreshTable() {
    if (loadDataCount_ == 0) tableView_->reloadData();
}

// Unlike refreshTable, this reloads even while loads are running.
void ExpandableListView::refreshParentTable() { tableView_->reloadData(); }

std::shared_ptr<ExpandableNode> ExpandableListView::returnLastSelected() { return currentNode_; }

// The row is held weakly, so nothing happens once the table has let it go. The table can give an
// index path only for a row it is showing; setSelected clears the row's own state in either case.
void ExpandableListView::deselectLastRow() {
    auto row = lastSelectedCell_.lock();
    if (!row) return;
    if (auto ip = tableView_->indexPathForCell(*row)) tableView_->deselectRowAtIndexPath(*ip, false);
    row->setSelected(false, false);
}

// The counter is changed on the main thread only, which is why it needs no lock. The thread check
// has to come first, since a sync to the main queue from the main thread would deadlock.
void ExpandableListView::onBeginLoadData() {
    if (!platform::isMainThread()) {
        auto self = std::static_pointer_cast<ExpandableListView>(shared_from_this());
        platform::Queue::main()->sync([self] { self->onBeginLoadData(); });
        return;
    }
    ++loadDataCount_;
}

// Three overlapping loads take the count from 3 to 2, 1 and 0, and only the third end gets past
// the counter to touch the filter and the list.
void ExpandableListView::onEndLoadData(ExpandableNode& node) {
    if (!platform::isMainThread()) {
        auto self = std::static_pointer_cast<ExpandableListView>(shared_from_this());
        // node can be captured by reference because sync does not return before the block has run.
        platform::Queue::main()->sync([self, &node] { self->onEndLoadData(node); });
        return;
    }
    // Returning here keeps the count from going negative, which would let later loads refresh too
    // early.
    if (loadDataCount_ == 0) return;  // an end without a begin
    if (--loadDataCount_ > 0) return;
    auto container = dataContainer_.lock();
    // A reload may have replaced the node objects, so currentNode_ is swapped for the one found in
    // the tree now. With no tree or no filter, found is null and the fallback below runs.
    auto found = rootNode_ && currentNode_ ? rootNode_->isNodeExist(currentNode_) : nullptr;
    auto leaf = std::dynamic_pointer_cast<LeafNodeWithContactIds>(found);
    if (leaf) {
        currentNode_ = leaf;
        if (container) container->refreshTableWithSelectedNodeWithoutRestore(leaf);
    } else {
        if (container && container->implementsNoFilter()) container->noFilter();
        setCurrentNode(rootNode_ ? rootNode_->defaultNode() : nullptr);
    }
    // Has to follow the decrement above, as refreshTable does nothing while the count is above
    // zero.
    refreshTable();
    headerTab_->setHidden(false);
}

// Of the table's optional methods only row selection is announced; the row height is fixed in
// build instead.
bool ExpandableListView::implements(platform::TableOptional m) const {
    return m == platform::TableOptional::DidSelectRow;
}

// This count and visibleItemAtIndex must describe the same tree, so both are asked of rootNode_;
// without a tree the table is empty.
int ExpandableListView::numberOfRowsInSection(platform::TableView&, int) {
    return rootNode_ ? rootNode_->totalVisibleItemCount() : 0;
}

std::shared_ptr<platform::TableViewCell> ExpandableListView::cellForRowAtIndexPath(platform::TableView& table,
                                                                                   platform::IndexPath ip) {
    return cellRowAtIndexTable(ip, table);
}

// Rows are pooled by the identifier the creator gives for the node, so a reused row already has a
// content view of the right sort and only a new one gets its content and delegates here.
std::shared_ptr<platform::TableViewCell> ExpandableListView::cellRowAtIndexTable(platform::IndexPath ip,
                                                                                 platform::TableView& table) {
    auto node = rootNode_ ? rootNode_->visibleItemAtIndex(ip.row) : nullptr;
    // An index the tree no longer has gets a blank row, because the table needs a cell for each
    // row it asks about.
    if (!node) return FennickTableViewCell::initWithStyle(platform::TableViewCellStyle::Default, std::nullopt);
    if (!cellCreator_) cellCreator_ = std::make_shared<InnerCellContentViewCreator>();
    const auto identifier = cellCreator_->reuseIdentifierForNode(*node);
    auto row = std::dynamic_pointer_cast<ExpandableCell>(table.dequeueReusableCellWithIdentifier(identifier));
    if (!row) {
        row = ExpandableCell::initWithStyle(platform::TableViewCellStyle::Default, identifier);
        auto self = std::static_pointer_cast<ExpandableListView>(shared_from_this());
        row->setParentTableView(std::weak_ptr<RefreshTableViewDelegate>(self));
        row->setContainer(std::weak_ptr<RestoreLastSelectedCell>(self));
        row->setCellContent(cellCreator_->createInnerCellContentViewForNodeFrameController(*node, row->frame(), self));
    }
    // Runs for new and reused rows alike, and last, because it refreshes the row and so needs the
    // content and delegates in place.
    row->setCellSource(node);
    return row;
}

// A leaf becomes the filter, a node that can have children is toggled through its row, and other
// nodes are ignored. currentNode_ is set before the container is told.
void ExpandableListView::didSelectRowAtIndexPath(platform::TableView& table, platform::IndexPath ip) {
    auto node = rootNode_ ? rootNode_->visibleItemAtIndex(ip.row) : nullptr;
    if (!node) return;
    const auto top = rootNode_->children();
    // Only direct children of the root are logged; a node deeper in the tree is not, even if its
    // kind has an event.
    if (std::find(top.begin(), top.end(), node) != top.end())
        if (const char* event = treeEventFor(node->kind())) ZVAnalyticManager::sharedManager()->logEvent(event);
    auto row = std::dynamic_pointer_cast<ExpandableCell>(table.cellForRowAtIndexPath(ip));
    auto container = dataContainer_.lock();
    if (auto leaf = std::dynamic_pointer_cast<LeafNodeWithContactIds>(node)) {
        currentNode_ = leaf;
        // All contacts means no filter, so the container is told to drop the filter instead of
        // being given this leaf.
        if (leaf->kind() == FilterNodeKind::AllContacts) {
            if (container) {
                container->noFilter();
                container->restoreViewLocationWithNoChange();
            }
        } else {
            if (container) container->refreshTableWithSelectedNode(leaf);
            lastSelectedCell_ = row;
        }
        return;
    }
    if (!node->canHaveChildren()) return;
    if (row) {
        row->onExpanderClicked();
        // Checked after the click, so a node that has just closed does not move the table.
        if (node->isExpanded()) table.scrollToRowAtIndexPath(ip, platform::TableViewScrollPosition::Middle, true);
    }
    lastSelectedCell_ = row;
}
