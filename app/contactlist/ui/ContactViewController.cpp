/*
 * Assembles the contacts page and routes its buttons, drawer and sheet to the contact list and the
 * group commands. loadView builds the header first, then the list through onClickAtIndexBar, then
 * the filter tree and its drawer, since each step uses objects made by the one before. The list
 * exists only with address-book access, so later code checks all_ before using it. What the sheet
 * offers depends on the list's current filter node; sheetType_ carries that choice from opening
 * the sheet to the tap on one of its rows. Callbacks hold the page weakly, so they do nothing once
 * it is gone.
 */
#include "app/contactlist/ui/ContactViewController.h"

#include "app/account/ui/centre/PersonalCenterController.h"
#include "app/contactlist/ui/ContactNoPermissionView.h"
#include "app/contactlist/ui/ExpandableListView.h"
#include "app/contactlist/ui/FilterContactResultListView.h"
#include "app/contactlist/FilterNodeKinds.h"
#include "app/contactlist/ui/GroupOperationCommandCreator.h"
#include "app/contactlist/ui/PushRightView.h"
#include "app/dialer/ui/operation/LongGestureController.h"
#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/foundation/analytics/ZVAnalyticManager.h"
#include "app/foundation/usage/DialerUsageRecord.h"
#include "app/notifications/NotificationAlertManger.h"
#include "app/presentation/PelhamManager.h"
#include "app/uikit/FunctionUtility.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/AppContext.h"
#include "app/uikit/controls/HeaderBar.h"
#include "app/uikit/controls/ZVHeaderButton.h"
#include "app/uikit/controls/ZVUISearchBar.h"
#include "app/uikit/skin/SkinHandler.h"
#include "app/uikit/skin/WithSkin.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PanGestureRecognizer.h"

namespace {

bool contactAccess() { return UserDefaultsCatalogue::read(UserDefaultsCatalogue::kContactAccessibility); }

void leave(const std::shared_ptr<LongGestureController>& c) {
    // A list without a controller, or one not in the mode, is left as it is, so callers needn't
    // check first.
    if (c && c->inLongGestureMode()) c->exitLongGestureMode();
}

// The usage event of a sheet command, by the command (not by its position in the sheet).
const char* sheetEventFor(const std::string& title) {
    // Titles are compared in their localized form, so the keys here have to match those the
    // command creator uses. A title that matches none gives nullptr, and the caller then logs
    // nothing.
    if (title == platform::L("detail_shortcut_favor")) return "EV_PULLDOWN_ADD_TO_FAVOR_ON_CONTACT";
    if (title == platform::L("Send SMS")) return "EV_PULLDOWN_SEND_BY_GROUP_ON_CONTACT";
    if (title == platform::L("Delete contacts")) return "EV_PULLDOWN_DELETE_CONTACT_ON_CONTACT";
    return nullptr;
}

std::shared_ptr<platform::ViewController> rootPage() {
    // The root page is the bottom of the application's navigation stack, not of this page's own;
    // the result is null while there is no stack or it is empty.
    auto nav = AppContext::get().navigationController();
    if (!nav) return nullptr;
    auto stack = nav->viewControllers();
    return stack.empty() ? nullptr : stack.front();
}

}  // namespace

ContactViewController::ContactViewController() : FennickViewController(PageView::Own) {
    setTitle("ContactViewController");
}

ContactViewController::~ContactViewController() {
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    // The skin handler is registered in viewDidLoad, so a page whose view was not loaded has
    // nothing to remove.
    if (isViewLoaded()) ZVDialerResourceManager::sharedManager().removeSkinHandlerForView(view().get());
}

std::shared_ptr<ContactViewController> ContactViewController::self() {
    // Needs an owning shared_ptr: shared_from_this throws in the constructor and in the
    // destructor.
    return std::static_pointer_cast<ContactViewController>(shared_from_this());
}

void ContactViewController::loadView() {
    const double w = screenWidth(), t = headerBarTopOffset(), a = applicationFrameHeight();
    auto me = self();
    std::weak_ptr<ContactViewController> weak = me;
    // Turns a member function into a callback that holds the page weakly. A strong capture would
    // form a cycle, because the page owns the buttons that keep these callbacks.
    auto call = [weak](void (ContactViewController::*op)()) {
        return [weak, op] {
            if (auto page = weak.lock()) ((*page).*op)();
        };
    };
    // Any value but 0 works here: onClickAtIndexBar(0) below ignores an index that is already
    // current, and the list would then not be created.
    currentPageIndex_ = 2;

    // The height leaves out 50 points at the bottom and adds the header's top offset: with a = 548
    // and t = 20 it is 518.
    auto root = std::make_shared<platform::View>(platform::Rect{0, 0, w, a - 50 + t});
    setView(root);
    const SkinHost host(root);
    WithSkin::setSkinStyleWithHostForStyle(*root, host, std::string("defaultBackground_color"));
    root->setBackgroundColor(platform::Color::clearColor());

    // The filter and operation buttons are icon-font glyphs in the skin's header button
    // colours, dimmed while pressed.
    auto iconButton = [&](platform::Rect frame, const char* font, const char* glyph,
                          void (ContactViewController::*op)()) {
        return PageHeader::button(host, {.frame = frame,
                                         .title = glyph,
                                         .style = "",
                                         .action = call(op),
                                         .fontSize = 24,
                                         .fontName = font,
                                         .dimWhilePressed = true});
    };

    // The header: the title and the operation button; the personal-centre entrance lies
    // over it, the filter button comes with the filter drawer's handle below.
    PageHeaderParts header;
    header.title = platform::L("Contact");
    header.titleWidth = 120;
    installHeader(header);

    // The two buttons sit side by side although they have different parents: on a 320-point screen
    // the operation button spans x 225 to 270 and the entrance 270 to 320. The entrance lies in
    // the root view, so it adds the top offset t itself.
    personalCenterButton_ = EntranceIcon::initWithFrame({w - 50, t, 50, 45});
    WithSkin::setSkinStyleWithHostForStyle(*personalCenterButton_, host, std::string(""));
    personalCenterButton_->setDelegate(std::weak_ptr<EntranceIconDelegate>(me));
    root->addSubview(personalCenterButton_);

    operationButton_ =
        iconButton({w - 95, 0, 45, 45}, "iPhoneIcon3", "g", &ContactViewController::onClickOperateButton);
    headerBar()->addSubview(operationButton_);

    // Starts empty, because the commands depend on the filter at the time the sheet opens;
    // onClickOperateButton fills it.
    pullDownSheet_ = PullDownSheet::initWithContent({});
    pullDownSheet_->setDelegate(std::weak_ptr<PullDownSheetDelegate>(me));

    // onClickAtIndexBar creates the list only when all_ is null, so the reset makes a repeated
    // load attach a new list to the new root view. The root view and the header must exist by now,
    // as that call uses view() and titleLabel(). Without access it returns early and all_ stays
    // null.
    all_.reset();
    onClickAtIndexBar(0);
    if (all_) all_->setRestoreViewLocationDelegate(std::weak_ptr<RestoreViewLocation>(me));

    // The tree leaves kRemainingWidth of the page uncovered: on a 320-point screen it is 260 wide.
    groupList_ = ExpandableListView::initWithFrame({0, 20 - t, w - kRemainingWidth, a + t});
    groupList_->setAutoresizingMask(platform::Autoresizing::FlexibleHeight);
    groupList_->setCellCreator(std::make_shared<InnerCellContentViewCreator>());
    if (all_) groupList_->setDataContainer(std::weak_ptr<DataContainersProtocol>(all_));
    // The list is passed as the delegate of the tree's root node, and the same node then serves
    // both as the single entry of the node set and as the list's root.
    auto treeRoot = SmartGroupNode::smartGroupNodeWithDelegate(groupList_);
    groupList_->setNodeSetKeySet({treeRoot}, {platform::L("Smart group")});
    groupList_->setRootNode(treeRoot);

    // Made before the drawer, which takes it as a constructor argument; it isn't added to the
    // header directly.
    filterButton_ = iconButton({0, 0, 45, 45}, "iPhoneIcon2", "a", &ContactViewController::onClickContactsFilter);

    // The drawer gets the root page's view, not this page's, as the view to work with; it is null
    // when there is no navigation stack yet.
    auto rootPageView = rootPage() ? rootPage()->view() : nullptr;
    filterView_ = PushRightView::initWithButtonMovableViewBelowViewRemainingWidth(filterButton_, rootPageView,
                                                                                  groupList_, kRemainingWidth);
    filterView_->setAutoresizingMask(platform::Autoresizing::FlexibleHeight);
    headerBar()->addSubview(filterView_);
    groupList_->setFilterView(filterView_);

    if (!contactAccess()) {
        // The early return in onClickAtIndexBar left the index at 2; page 0 is recorded here
        // because the cover stands in for the list.
        currentPageIndex_ = 0;
        noPermission_ = ContactNoPermissionView::initWithFrame({0, t + 45, w, screenHeight() - 115});
        WithSkin::setSkinStyleWithHostForStyle(*noPermission_, host, std::string(""));
        // Added last, so it lies over the rest of the page; its frame begins at t + 45, which
        // leaves the header buttons within reach.
        root->addSubview(noPermission_);
    }
}

void ContactViewController::viewDidLoad() {
    ZVDialerResourceManager::sharedManager().addSkinHandlerForView(view());
    // The skin handler is registered before this return, so the page follows skin changes without
    // access too. The edge pan and both observers are set up only with access.
    if (!contactAccess()) return;
    edgeStrip_ =
        std::make_shared<platform::View>(platform::Rect{0, headerBarHeight(), kEdgeStripWidth, screenHeight() - 50});
    edgeStrip_->setBackgroundColor(platform::Color::clearColor());
    std::weak_ptr<ContactViewController> weak = self();
    edgePan_ = std::make_shared<platform::PanGestureRecognizer>([weak](platform::GestureRecognizer& r) {
        if (auto page = weak.lock()) page->panMoveHandler(r);
    });
    edgeStrip_->addGestureRecognizer(edgePan_);
    // Added after the list, so this transparent strip is in front of it and receives the pans that
    // start at the left edge.
    view()->addSubview(edgeStrip_);

    auto& center = platform::NotificationCenter::defaultCenter();
    // Both notifications end in getPelhamToast. The handlers receive the page as an argument and
    // capture nothing, and the destructor removes both registrations.
    center.addObserver<ContactViewController>(
        self(), N_PELHAM_LOAD_CONFIG_SUCCESS, nullptr,
        [](ContactViewController& page, const platform::Notification&) { page.getPelhamToast(); });
    center.addObserver<ContactViewController>(
        self(), N_APPLICATION_BECOME_ACTIVE, nullptr,
        [](ContactViewController& page, const platform::Notification&) { page.onNotiBecomeActive(); });
}

void ContactViewController::viewWillAppear(bool animated) {
    if (all_) {
        // The old section index is cleared before the refresh. The entrance button is used without
        // a check because loadView makes it with or without access.
        all_->clearSectionIndexView();
        all_->refreshView();
    }
    personalCenterButton_->refresh();
    // Closes a sheet left open when the page was last covered and resets the operation button's
    // selected state.
    exitEditingMode();
    platform::ViewController::viewWillAppear(animated);
}

void ContactViewController::viewDidAppear(bool animated) {
    platform::ViewController::viewDidAppear(animated);
    NotificationAlertManger::instance().checkShowAlert();
}

void ContactViewController::onClickAtIndexBar(int index) {
    // An index other than 0 is merely recorded. That still matters: after 0, then 1, a return to 0
    // is no longer a repeat, so the list is shown and refreshed again.
    if (!contactAccess() || index == currentPageIndex_) return;
    currentPageIndex_ = index;
    if (index != 0) return;
    // Null during the first call from loadView, which creates the drawer only afterwards.
    if (filterView_) filterView_->setHidden(false);
    if (!all_) {
        all_ = std::make_shared<AllViewController>();
        view()->addSubview(all_->view());
        // The page owns all_, so the way back is a weak pointer.
        all_->setParentViewController1(std::weak_ptr<platform::ViewController>(self()));
        all_->setParentTitleBar(titleLabel());
        addChildViewController(all_);
        // The root page keeps the lists to tidy them on a tab switch.
        if (auto holder = std::dynamic_pointer_cast<ContactListHolder>(rootPage())) {
            holder->setContactViewController(all_);
            holder->setFilterViewController(all_->contactsDisplayViewWithNoAZScrollist());
        }
    }
    all_->view()->setHidden(false);
    all_->refreshView();
}

void ContactViewController::panMoveHandler(platform::GestureRecognizer& recognizer) {
    auto* pan = dynamic_cast<platform::PanGestureRecognizer*>(&recognizer);
    if (!pan) return;
    const auto p = pan->translationInView(view().get());
    // Opens the drawer only for a small, nearly level move to the right: a translation of (6, -3)
    // does, while (14, 0), (-1, 0) and (6, 8) don't.
    if (p.x >= 0 && p.x <= 10 && p.y >= -5 && p.y <= 5) onClickContactsFilter();
}

void ContactViewController::leaveLongPressModes(bool withSearchResults) {
    if (!all_) return;
    leave(all_->longGestureController());
    // The search results have a long-press controller of their own. The filter button leaves it
    // alone, the operation button and the entrance don't.
    if (withSearchResults)
        if (auto search = all_->search_result_controller()) leave(search->longGestureController());
    if (auto filtered = all_->contactsDisplayViewWithNoAZScrollist()) leave(filtered->longGestureController());
}

void ContactViewController::onClickContactsFilter() {
    // A true result means access failed, and nothing further happens. The long-press modes are
    // left before the drawer moves, so no open row stays behind it.
    if (FunctionUtility::judgeContactAccessFail()) return;
    leaveLongPressModes(false);
    filterView_->moveToRight();
    // The tree is reloaded here only while it has no loaded data, so later openings keep it as it
    // was.
    if (groupList_->loadDataCount() == 0) groupList_->tableView()->reloadData();
}

void ContactViewController::restoreViewLocation() {
    if (filterView_) filterView_->restoreViewLocation();
}

int ContactViewController::sheetTypeForNode(const std::shared_ptr<LeafNodeWithContactIds>& node) {
    if (!node) return kSheetNoFilter;
    // Ungrouped contacts are a GroupNode too, told apart by their id, so they get the sheet of the
    // other filters. A real group gives kSheetGroup, a node of another kind kSheetOtherFilter, and
    // null kSheetNoFilter.
    if (auto group = std::dynamic_pointer_cast<GroupNode>(node))
        return group->groupID() == AllViewController::kUngroupedGroupId ? kSheetOtherFilter : kSheetGroup;
    return kSheetOtherFilter;
}

void ContactViewController::onClickOperateButton() {
    if (FunctionUtility::judgeContactAccessFail()) return;
    leaveLongPressModes(true);
    operationButton_->setSelected(true);
    if (all_ && all_->m_searchbar()) all_->m_searchbar()->resignFirstResponder();
    // Kept in a member because doClickOnPullDownSheet needs the same type to turn a row index back
    // into a command.
    sheetType_ = sheetTypeForNode(all_ ? all_->leafNodeFromFilter() : nullptr);
    // The sheet object is reused, so without this the old titles would stay in front of the new
    // ones and shift the row indexes.
    pullDownSheet_->clearAllBtns();
    const bool contacts = all_ && all_->haveContacts();
    const bool numbers = all_ && all_->havePhoneNumbers();
    for (const auto& title :
         GroupOperationCommandCreator::getCommandListWithContactsWithPhones(sheetType_, contacts, numbers))
        pullDownSheet_->addContentTitle(title, false, std::nullopt);
    view()->addSubview(pullDownSheet_);
}

void ContactViewController::doClickOnPullDownSheet(int index) {
    const bool contacts = all_ && all_->haveContacts();
    const bool numbers = all_ && all_->havePhoneNumbers();
    // The sheet reports only a row number. The title list is rebuilt with the call that filled the
    // sheet, and the number picks the title by its position; a number outside the list is ignored.
    const auto titles =
        GroupOperationCommandCreator::getCommandListWithContactsWithPhones(sheetType_, contacts, numbers);
    if (index < 0 || index >= static_cast<int>(titles.size())) return;
    const auto& title = titles[static_cast<size_t>(index)];
    // The event is logged before the command runs, and only for the three commands sheetEventFor
    // knows.
    if (const char* event = sheetEventFor(title)) ZVAnalyticManager::sharedManager()->logEvent(event);
    GroupOperationCommandCreator::executeCommandWithTitleAndCurrentNode(title,
                                                                        all_ ? all_->leafNodeFromFilter() : nullptr);
}

void ContactViewController::removePullDownSheet() {
    // Besides the sheet's delegate call, viewWillAppear comes here through exitEditingMode, so a
    // sheet that isn't showing is a normal case.
    if (operationButton_) operationButton_->setSelected(false);
    if (pullDownSheet_) pullDownSheet_->removeFromSuperview();
}

void ContactViewController::onEntranceClick() {
    leaveLongPressModes(true);
    auto nav = navigationController();
    // Uses the application's navigation controller when the page has none of its own. The usage
    // record below is written even if neither exists and nothing is pushed.
    if (!nav) nav = AppContext::get().navigationController();
    if (nav) nav->pushViewController(std::make_shared<PersonalCenterController>(), true);
    DialerUsageRecord::recordpathValues("path_personal_center",
                                        platform::Value::Dictionary{{"center_entrance", platform::Value("contact")}});
}

void ContactViewController::getPelhamToast() {
    // Runs on each activation, possibly before the configuration has loaded; until the manager is
    // ready the button stays as it is.
    if (PelhamManager::isReady()) personalCenterButton_->refresh();
}
