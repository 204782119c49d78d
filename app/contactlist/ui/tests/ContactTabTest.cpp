// The contacts tab page: its layout with and without address-book access, the personal
// centre entrance, the filter drawer on the fake clock, the operation sheet; the filter
// tree's view and rows; and the group management page.
#include <gtest/gtest.h>
#include "app/uikit/testing/FakeAppContext.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/account/ui/centre/PersonalCenterController.h"
#include "app/account/ui/relogin/testing/FakeAccountPagesClient.h"
#include "app/net/ServerRecords.h"
#include "app/contactlist/ui/AllViewController.h"
#include "app/contactlist/ui/ContactNoPermissionView.h"
#include "app/contactlist/ui/ContactViewController.h"
#include "app/contactlist/ui/ExpandableCell.h"
#include "app/contactlist/ui/ExpandableListView.h"
#include "app/contactlist/ui/FilterContactResultListView.h"
#include "app/contactlist/FilterNodeKinds.h"
#include "app/contactlist/FilterNodeSources.h"
#include "app/contactlist/testing/ScopedFilterNodeSources.h"
#include "app/contactlist/ui/GroupManagerViewController.h"
#include "app/contactlist/ui/GroupSelector.h"
#include "app/contactlist/ui/GroupSelectorCell.h"
#include "app/contactlist/ui/PushRightView.h"
#include "app/contactlist/ui/SelectViewController.h"
#include "app/contacts/ContactCacheDataManager.h"
#include "app/contacts/ContactModelNew.h"
#include "app/search/CityGroupModel.h"
#include "app/contactinfo/ui/screens/GroupSelectorDelegate.h"
#include "app/contactinfo/ui/screens/testing/FakeGroupSelectorRoute.h"
#include "app/contactinfo/ui/screens/ZVGroupSelectActionController.h"
#include "app/contacts/ContactGroupDBA.h"
#include "app/contacts/GroupDBA.h"
#include "app/contacts/GroupModel.h"
#include "app/contacts/GroupedContactsModel.h"
#include "app/contacts/tests/CachedPeopleFixture.h"
#include "app/dialer/ui/operation/LongGestureController.h"
#include "app/foundation/UserDefaultsManager.h"
#include "app/foundation/analytics/UmengEventLogCacheStore.h"
#include "app/foundation/analytics/ZVAnalyticManager.h"
#include "app/uikit/ZuviDialerAppDelegate.h"
#include "app/uikit/controls/HeaderBar.h"
#include "app/uikit/controls/ZVHeaderButton.h"
#include "app/uikit/sheets/PullDownSheet.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Localization.h"
#include "platform/kits/AnalyticsKit.h"
#include "platform/net/ReachabilitySource.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/ApplicationLifecycle.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

using platform::L;

namespace {

// The root page of the tests: the contacts page's view lies in it, as in the paging view.
class HolderPage : public platform::ViewController, public ContactListHolder {
public:
    // The holder only keeps the two lists it is given, so a test can compare them with the ones
    // the contacts page owns.
    void setContactViewController(std::shared_ptr<AllViewController> l) override { list = std::move(l); }
    void setFilterViewController(std::shared_ptr<FilterContactResultListView> f) override { filter = std::move(f); }
    std::shared_ptr<AllViewController> list;
    std::shared_ptr<FilterContactResultListView> filter;
};

// A contact list that records what the drawer hands it.
class RecordingContainer : public DataContainersProtocol {
public:
    // Each callback leaves one text entry: the kind of call, then the node's description. A test
    // can thereby check the order, the number and the target of the calls in one comparison.
    void refreshTableWithSelectedNode(const std::shared_ptr<LeafNodeWithContactIds>& n) override {
        calls.push_back("select " + n->nodeDescription().value_or(""));
    }
    // "reapply" marks a refresh with the node that was already the filter, and keeps it apart from
    // the "select" a tap causes.
    void refreshTableWithSelectedNodeWithoutRestore(const std::shared_ptr<LeafNodeWithContactIds>& n) override {
        calls.push_back("reapply " + n->nodeDescription().value_or(""));
    }
    void noFilter() override { calls.push_back("noFilter"); }
    void restoreViewLocationWithNoChange() override { calls.push_back("restore"); }
    // These three answers declare the optional callbacks as implemented. The drawer tests count on
    // entries from all of them, so answering false here would undermine what they expect.
    bool implementsWithoutRestore() const override { return true; }
    bool implementsNoFilter() const override { return true; }
    bool implementsRestore() const override { return true; }
    std::vector<std::string> calls;
};

// Titles come out in subview order, which the sheet test takes as the position of each command.
// Subviews that are not buttons are skipped, and a button without a title gives an empty string.
std::vector<std::string> sheetTitles(const PullDownSheet& sheet) {
    std::vector<std::string> out;
    for (const auto& v : sheet.subviews())
        if (auto b = std::dynamic_pointer_cast<platform::Button>(v))
            out.push_back(b->titleForState(platform::ControlState::Normal).value_or(""));
    return out;
}

// The usage events logged so far, sorted, one per time.
std::vector<std::string> eventsLogged() {
    // The store keeps a count per event, so an event logged twice is written out twice. Sorting
    // makes the result independent of the order in which the store hands out its entries.
    std::vector<std::string> out;
    for (const auto& [model, count] : UmengEventLogCacheStore::defaultStore()->eventIdAndLabeltoCountDictionary())
        for (int i = 0; i < count; ++i) out.push_back(model->eventId());
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

// Base fixture for the page, drawer and group tests: a window of 320 by 568 with a navigation
// controller whose root is the holder page, all on a fake clock. It starts no contacts page
// itself; a test calls open() once its settings and contacts are in place.
class ContactTabTest : public CachedPeopleTest {
public:
    FakeAppContext appContext_;

protected:
    void SetUp() override {
        CachedPeopleTest::SetUp();
        clock_ = std::make_shared<platform::FakeClock>(1'700'000'000.0);
        // The clock goes in before any view exists, so slides and delays move only when advance()
        // is called.
        platform::Clock::install(clock_);
        platform::Device::setScreen({320, 568, 2});
        ZVAnalyticManager::resetForTesting();
        ZVAnalyticManager::sharedManager()->startWithAgentTypesReportPolicy(ZVAnalyticManager::kAgentUmeng, 1);
        // Starting the analytics may log events of its own. The queue is run dry first and the
        // store emptied after, so eventsLogged() holds only what the test causes.
        ASSERT_TRUE(platform::pumpUntilIdle());
        UmengEventLogCacheStore::defaultStore()->forgetForTesting();
        // These models live for the whole process. Without the reset, groups and tree nodes of an
        // earlier test would turn up in the next one.
        GroupModel::resetForTesting();
        GroupedContactsModel::resetForTesting();
        SmartGroupNode::resetForTesting();
        // Access is granted by default. A test for the refused case has to overwrite this key
        // before it calls open().
        UserDefaultsManager::setBoolValueForKey(true, "CONTACT_ACCESSIBILITY");
        window_ = std::make_shared<platform::Window>(platform::Screen::mainScreen().bounds());
        window_->makeKeyAndVisible();
        holder_ = std::make_shared<HolderPage>();
        nav_ = std::make_shared<platform::NavigationController>(holder_);
        auto app = std::make_shared<ZuviDialerAppDelegate>();
        // The application context and the window share one navigation controller, so a page pushed
        // through either is found at the top of nav_.
        appContext_.navigation = nav_;
        platform::Application::sharedApplication().setDelegate(app);
        window_->setRootViewController(nav_);
        ASSERT_TRUE(platform::pumpUntilIdle());
        // Both drawer notices go into one list by name, in the order posted. The callback captures
        // the fixture, so its token is kept in tokens_ with the others.
        for (const char* name : {N_ONCLICK_FILTER_BEGINS, N_RESTORE_FILTER_ENDS})
            tokens_.push_back(platform::NotificationCenter::defaultCenter().addObserver(
                nullptr, name, nullptr, [this](const platform::Notification& n) { drawerPosts_.push_back(n.name); }));
    }
    void TearDown() override {
        // Dialogs left open by a test would still be counted by the next one, which asserts the
        // exact number of visible alerts.
        for (auto& alert : platform::AlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
        // One second on the fake clock lets slides still under way finish while the page and
        // window exist.
        advance(1);
        // The page goes first, then the window loses its root before both are released. The pump
        // further down runs whatever the release has queued, before the models are reset.
        page_.reset();
        window_->setRootViewController(nullptr);
        window_.reset();
        nav_.reset();
        holder_.reset();
        ASSERT_TRUE(platform::pumpUntilIdle());
        // The tree's shared node is dropped while the installed sources are still in force; only
        // then do the sources go.
        SmartGroupNode::resetForTesting();
        installedSources_.reset();
        GroupModel::resetForTesting();
        GroupedContactsModel::resetForTesting();
        // The access test ends on version 7.1, so the version is put back for the tests that
        // follow.
        platform::Device::setSystemVersion("8.4");
        platform::Application::sharedApplication().resetForTesting();
        ZVAnalyticManager::resetForTesting();
        UmengEventLogCacheStore::defaultStore()->forgetForTesting();
        platform::AnalyticsKit::reset();
        CachedPeopleTest::TearDown();
    }
    // The filter tree reads `sources` until the test ends or the next call.
    void installSources(const FilterNodeSources& sources) {
        // The old scope ends before the next one starts, so two sets of sources are never in force
        // together.
        installedSources_.reset();
        installedSources_.emplace(sources);
    }
    // Holding a value means that test sources are in force; destroying it ends them. It is empty
    // in tests that never call installSources().
    std::optional<ScopedFilterNodeSources> installedSources_;
    // Moves the fake clock, then runs everything that became due, including work queued by that
    // work. A failed assertion in here leaves only this helper, not the test that called it.
    void advance(double seconds) {
        platform::EventInjector::advanceClock(seconds);
        ASSERT_TRUE(platform::pumpUntilIdle());
    }
    // The page, loaded as the root page loads it.
    void open() {
        // Each call makes a new page in the same holder. A test that opens more than once has to
        // take the earlier page out first, as the access test does at the end of each pass.
        page_ = std::make_shared<ContactViewController>();
        holder_->addChildViewController(page_);
        holder_->view()->addSubview(page_->view());
        ASSERT_TRUE(platform::pumpUntilIdle());
    }
    // A null target view means window coordinates, whatever views lie between.
    platform::Rect inWindow(const platform::View& v) { return v.convertRectToView(v.bounds(), nullptr); }
    // Aims a real touch at the middle of the view: a window rectangle {10, 20, 40, 20} is tapped
    // at (30, 30). Hit testing is involved, so a view that is covered or off screen does not get
    // the tap, unlike a handler called directly.
    void tapView(const platform::View& v) {
        const auto f = inWindow(v);
        platform::EventInjector::tap(
            window_->convertPointToScreen({f.origin.x + f.size.width / 2, f.origin.y + f.size.height / 2}));
        ASSERT_TRUE(platform::pumpUntilIdle());
    }

    std::shared_ptr<platform::FakeClock> clock_;
    std::shared_ptr<platform::Window> window_;
    std::shared_ptr<HolderPage> holder_;
    std::shared_ptr<platform::NavigationController> nav_;
    std::shared_ptr<ContactViewController> page_;
    // The drawer's begin and end notices since the last clear. Tests clear it before each step, so
    // a comparison covers just that step.
    std::vector<std::string> drawerPosts_;
    FakeAccountPagesClient accountPages_;  // the personal centre's message box: nothing here
};

TEST_F(ContactTabTest, WithAccessTheListAndEdgeStripShowAndTheRootPageKeepsTheLists) {
    open();
    ASSERT_TRUE(page_->all_controller());
    EXPECT_EQ(0, page_->current_page_index());
    EXPECT_FALSE(page_->noPermissionView());
    ASSERT_TRUE(page_->edgeStrip());
    EXPECT_EQ((platform::Rect{0, 65, 10, 518}), page_->edgeStrip()->frame());
    // The holder must have received the very objects the page uses, not equal copies; the shared
    // pointers are compared.
    EXPECT_EQ(holder_->list, page_->all_controller());
    EXPECT_EQ(holder_->filter, page_->all_controller()->contactsDisplayViewWithNoAZScrollist());
    // The drawer content waits left of the screen in the first window.
    EXPECT_EQ(window_, page_->groupList()->window());
    EXPECT_TRUE(page_->groupList()->isHidden());
    // The content is 260 wide, so at -260 its right edge touches the left edge of the screen.
    // Opening moves it to 0.
    EXPECT_EQ(-260, page_->groupList()->frame().origin.x);
}

TEST_F(ContactTabTest, WithoutAccessTheCoverShowsAndBothButtonsOnlyAlert) {
    struct Case {
        const char* version;
        const char* second;
        const char* url;
    } cases[] = {{"8.4", "前往「设置-Zuvi电话」中", "app-settings:"},
                 {"7.1", "前往「设置-隐私-通讯录」中", "prefs:root=Privacy"}};
    for (const auto& c : cases) {
        // Version and access are both set before open(), since they decide which cover text and
        // which settings address the page ends up with.
        platform::Device::setSystemVersion(c.version);
        UserDefaultsManager::setBoolValueForKey(false, "CONTACT_ACCESSIBILITY");
        open();
        EXPECT_FALSE(page_->all_controller());
        EXPECT_FALSE(page_->edgeStrip());
        auto cover = page_->noPermissionView();
        ASSERT_TRUE(cover);
        // The cover starts below the 65-point header and ends at 518, which leaves 50 of the 568
        // points free at the bottom.
        EXPECT_EQ((platform::Rect{0, 65, 320, 453}), cover->frame());
        // With a width of 230 on a 320 screen, 45 points remain on either side, so the button is
        // centred.
        EXPECT_EQ((platform::Rect{45, 355.5, 230, 46}), cover->setButton()->frame());
        EXPECT_EQ(c.second, cover->secondLabel()->text());
        cover->onSetButtonPressed();
        // The last opened address is compared because the list keeps growing over both passes.
        EXPECT_EQ(c.url, platform::Application::sharedApplication().openedURLs().back()) << c.version;

        page_->onClickContactsFilter();
        page_->onClickOperateButton();
        // A full second is longer than the drawer's slide, so a drawer or sheet that had wrongly
        // started to open would be visible by now.
        advance(1);
        EXPECT_TRUE(page_->groupList()->isHidden());
        EXPECT_FALSE(page_->pullDownSheet()->superview());
        // Not even the begin notice may be posted without access, so a page listening for it is
        // never told of a drawer that does not come.
        EXPECT_TRUE(drawerPosts_.empty());
        // The page leaves both the view tree and the controller tree, since the next pass adds its
        // own page to the same holder.
        page_->view()->removeFromSuperview();
        page_->removeFromParentViewController();
    }
}

TEST_F(ContactTabTest, AMissingPictureTakesNoWidthAndTheButtonKeepsItsPlace) {
    // The default skin has no picture of the settings screen here.
    auto cover = ContactNoPermissionView::initWithFrame({0, 65, 320, 453});
    const auto image = cover->imageView()->frame();
    // A width worked out from the proportions of a missing picture could become 0 divided by 0.
    // NaN needs its own check because it compares unequal to everything, itself included.
    EXPECT_FALSE(std::isnan(image.size.width));
    if (!cover->imageView()->image()) EXPECT_EQ(0, image.size.width);
    // This is the same offset the button has on the loaded page, so it must not depend on whether
    // the picture was found.
    EXPECT_EQ(355.5, cover->setButton()->frame().origin.y);
}

TEST_F(ContactTabTest, TheEntranceRecordsOnePathAndPushesOnePage) {
    // The personal centre reaches no server here: the phone has no network.
    const auto network = platform::ReachabilitySource::current();
    platform::ReachabilitySource::inject(platform::NetworkState::none());
    open();
    // The count is taken before the tap, so that the check below finds exactly one more page and
    // would catch a second push.
    const size_t before = nav_->viewControllers().size();
    page_->onEntranceClick();
    advance(1);
    EXPECT_EQ(before + 1, nav_->viewControllers().size());
    EXPECT_EQ("PersonalCenterController", nav_->topViewController()->className());
    nav_->popViewController(false);
    advance(1);
    platform::ReachabilitySource::inject(network);
}

TEST_F(ContactTabTest, AnEdgePanOpensTheDrawerOnlyWhileShortAndLevel) {
    open();
    // Shifts from 0 to 10 points to the right open the drawer if they are level enough: (10, 5)
    // and (10, -5) pass. At 11 the pan is too long, at -1 it goes left, and (4, 6) moves more down
    // than across.
    struct Case {
        double x, y;
        bool opens;
    } cases[] = {{0, 0, true}, {10, 5, true}, {10, -5, true}, {11, 0, false}, {-1, 0, false}, {4, 6, false}};
    for (const auto& c : cases) {
        drawerPosts_.clear();
        // A new recognizer for each case keeps a translation or state of the last one from leaking
        // into the next.
        auto pan = std::make_shared<platform::PanGestureRecognizer>();
        pan->setTranslationInView({c.x, c.y}, page_->view().get());
        page_->panMoveHandler(*pan);
        // No clock step is needed here, because the begin notice is posted while the handler runs,
        // before the slide.
        EXPECT_EQ(c.opens, !drawerPosts_.empty()) << c.x << "," << c.y;
        // Closed without animation so that the next case starts from a shut drawer; an open one
        // could not show whether that pan opens it.
        page_->filterView()->restoreViewLocationWithoutAnimation();
    }
}

TEST_F(ContactTabTest, TheDrawerOpensOverTheRootPageAndClosesFourWays) {
    open();
    auto drawer = page_->filterView();
    auto rootView = holder_->view();
    auto list = page_->all_controller();
    // Opens the drawer and checks it halfway and at the end. The notice comes at once, at 0.1
    // seconds the cover is still absent, and after 0.3 in all the root page stands at 260. The
    // cover then takes the remaining 60 of the 320 points.
    auto openDrawer = [&] {
        drawerPosts_.clear();
        page_->onClickContactsFilter();
        EXPECT_EQ(std::vector<std::string>{N_ONCLICK_FILTER_BEGINS}, drawerPosts_);
        advance(0.1);
        EXPECT_FALSE(drawer->coverView()->superview());  // only once the slide has ended
        advance(0.2);
        EXPECT_EQ(260, rootView->frame().origin.x);
        EXPECT_EQ(0, page_->groupList()->frame().origin.x);
        ASSERT_EQ(window_, drawer->coverView()->superview());
        EXPECT_EQ((platform::Rect{260, 0, 60, 568}), drawer->coverView()->frame());
        // The begin notice has been checked, so it is removed; expectClosed can then ask for the
        // end notice alone.
        drawerPosts_.clear();
    };
    // Every way of closing must leave the same state: one end notice, no cover, the root page back
    // at 0 and the tree hidden. It moves no clock itself, so the caller decides whether the slide
    // gets time.
    auto expectClosed = [&] {
        EXPECT_EQ(std::vector<std::string>{N_RESTORE_FILTER_ENDS}, drawerPosts_);
        EXPECT_FALSE(drawer->coverView()->superview());
        EXPECT_EQ(0, rootView->frame().origin.x);
        EXPECT_TRUE(page_->groupList()->isHidden());
    };

    // Opening closes the list's long-press panel first.
    list->longGestureController()->enterLongGestureMode();
    openDrawer();
    EXPECT_FALSE(list->longGestureController()->inLongGestureMode());

    // A touch on the cover.
    const int touch = platform::EventInjector::touchDown(window_->convertPointToScreen({290, 300}));
    platform::EventInjector::touchUp(touch);
    advance(0.3);
    expectClosed();

    // A left swipe on the tree.
    openDrawer();
    // The handler is called directly, with a recognizer that carries no translation: the call
    // alone has to close the drawer.
    page_->groupList()->handleSwipeFrom(*std::make_shared<platform::PanGestureRecognizer>());
    advance(0.3);
    expectClosed();

    // Resigning active and a status-bar change close it at once.
    openDrawer();
    // There is no advance() between the event and the check, so the drawer has to be shut before
    // the call returns.
    platform::ApplicationLifecycle::resignActive();
    expectClosed();
    // The application is made active again first, so that the next opening runs under normal
    // conditions.
    platform::ApplicationLifecycle::becomeActive();
    openDrawer();
    platform::ApplicationLifecycle::changeStatusBarHeight(40);
    expectClosed();
}

// The names are swapped on purpose: group 7 is called "Ungrouped" and still gets the group sheet,
// while ID 65535 is called "Friends" and gets the other one. The ID decides, never the name.
TEST_F(ContactTabTest, TheSheetTypeFollowsTheFilterNodeKind) {
    EXPECT_EQ(ContactViewController::kSheetNoFilter, ContactViewController::sheetTypeForNode(nullptr));
    EXPECT_EQ(ContactViewController::kSheetGroup,
              ContactViewController::sheetTypeForNode(GroupNode::groupNodeForGroupIDAndGroupName(7, "Ungrouped")));
    EXPECT_EQ(ContactViewController::kSheetOtherFilter,
              ContactViewController::sheetTypeForNode(GroupNode::groupNodeForGroupIDAndGroupName(65535, "Friends")));
    EXPECT_EQ(ContactViewController::kSheetOtherFilter,
              ContactViewController::sheetTypeForNode(CityNode::cityNodeWithName("Beijing")));
}

TEST_F(ContactTabTest, TheSheetOffersTheCommandsOfTheListAndLogsTheTappedCommand) {
    const int32_t anna = addNamed("Anna");
    // The contact is in the address book and in the cache, and the alphabetical lists are built
    // before the page opens, so the list counts as non-empty and the sheet offers its full set of
    // commands.
    cache(anna, "Anna", {"13900001111"});
    ContactModelNew::getSharedContactModel()->buildAZtoAllContacts();
    open();
    advance(1);
    ASSERT_TRUE(page_->all_controller()->haveContacts());
    page_->onClickOperateButton();
    EXPECT_TRUE(page_->operation_button()->isSelected());
    // The sheet must hang in the page's own view, as its superview is what the later checks use to
    // tell open from closed.
    ASSERT_EQ(page_->view(), page_->pullDownSheet()->superview());
    EXPECT_EQ(
        (std::vector<std::string>{L("New contact"), L("detail_shortcut_favor"), L("Send SMS"), L("Delete contacts")}),
        sheetTitles(*page_->pullDownSheet()));
    // "Send SMS" at position 2 opens the picker and logs the SMS event.
    page_->doClickOnPullDownSheet(2);
    advance(1);
    auto picker = std::dynamic_pointer_cast<SelectViewController>(nav_->topViewController());
    ASSERT_TRUE(picker);
    EXPECT_EQ(std::vector<std::string>{"EV_PULLDOWN_SEND_BY_GROUP_ON_CONTACT"}, eventsLogged());
    // Leaving the picker lets the command go.
    picker->selectViewCancel();
    advance(1);
    EXPECT_EQ(holder_, nav_->topViewController());
    // A position past the titles runs nothing; the sheet goes when the page is to appear again.
    UmengEventLogCacheStore::defaultStore()->forgetForTesting();
    // Four titles occupy positions 0 to 3, so 4 is the first one outside. The log was emptied just
    // before, which lets an empty list prove that nothing ran.
    page_->doClickOnPullDownSheet(4);
    EXPECT_TRUE(eventsLogged().empty());
    EXPECT_EQ(holder_, nav_->topViewController());
    // Called directly in place of a real page change; it has to take the sheet away and clear the
    // button's selected state together.
    page_->viewWillAppear(false);
    EXPECT_FALSE(page_->pullDownSheet()->superview());
    EXPECT_FALSE(page_->operation_button()->isSelected());
}

// ---------------------------------------------------------------- the tree

class FilterDrawerTest : public ContactTabTest {
protected:
    // Replaces everything the filter tree reads with small fixed answers, so no engine, address
    // book or network takes part. Only the engine state and the groups vary during a test.
    void SetUp() override {
        ContactTabTest::SetUp();
        // The lambda captures the fixture and reads the flag when asked, so flipping engineReady_
        // takes effect without installing the sources again.
        sources_.engineInited = [this] { return engineReady_; };
        sources_.contactCount = [] { return 3; };
        sources_.isCachedContact = [](int32_t) { return true; };
        sources_.groups = [this] { return groups_; };
        // Each group has one member whose ID equals the group's own, so no group is empty and no
        // two share a member.
        sources_.groupMembers = [](int32_t id) { return std::vector<int32_t>{id}; };
        sources_.ungroupedMembers = [] { return std::vector<int32_t>{}; };
        sources_.cityGroups = [] { return std::vector<std::shared_ptr<CityGroupModel>>{}; };
        sources_.propertyCacheReady = [] { return true; };
        sources_.propertyTexts = [](int32_t) { return FilterNodeSources::Texts{}; };
        sources_.contactNumbers = [] { return std::vector<std::pair<int32_t, std::vector<std::string>>>{}; };
        sources_.productUserAnswer = [](const std::string&) { return 0; };
        sources_.voipOn = [] { return false; };
        installSources(sources_);
    }
    // A drawer over the recording container, its root loaded.
    void makeTree() {
        // Creator and container are set before the root node, so they are in place when the first
        // load reports back. The root has the tree as its delegate, which is how the start and end
        // of a load reach it.
        tree_ = ExpandableListView::initWithFrame({0, 0, 260, 568});
        tree_->setCellCreator(std::make_shared<InnerCellContentViewCreator>());
        tree_->setDataContainer(container_);
        auto root = SmartGroupNode::smartGroupNodeWithDelegate(tree_);
        tree_->setNodeSetKeySet({root}, {L("Smart group")});
        tree_->setRootNode(root);
        window_->addSubview(tree_);
    }
    void loadTree() {
        // The flag is raised before the notice is posted, because a listener that asks for the
        // engine state on the notice must already hear yes.
        engineReady_ = true;
        platform::NotificationCenter::defaultCenter().post(N_ENGINE_INIT);
        ASSERT_TRUE(platform::pumpUntilIdle());
    }
    // Looks only at the direct children of the root, not at groups or cities below them. Null
    // means that the tree has no such entry.
    std::shared_ptr<ExpandableNode> topNode(FilterNodeKind kind) {
        for (const auto& c : tree_->rootNode()->children())
            if (c->kind() == kind) return c;
        return nullptr;
    }

    FilterNodeSources sources_;
    bool engineReady_ = false;
    // Pairs of ID and name in the order the tree lists them, so "Family" is the first row beneath
    // the opened "My group".
    std::vector<std::pair<int32_t, std::string>> groups_{{1, "Family"}, {2, "Work"}};
    std::shared_ptr<RecordingContainer> container_ = std::make_shared<RecordingContainer>();
    std::shared_ptr<ExpandableListView> tree_;
};

TEST_F(FilterDrawerTest, TheWaitCoverStaysUntilTheEngineThenAllContactsIsTheFilter) {
    makeTree();
    ASSERT_TRUE(tree_->waitView());
    EXPECT_TRUE(tree_->groupManage()->isHidden());
    // The table has to answer zero rows, not fail, while the root has loaded nothing.
    EXPECT_EQ(0, tree_->numberOfRowsInSection(*tree_->tableView(), 0));
    loadTree();
    EXPECT_FALSE(tree_->waitView());
    EXPECT_FALSE(tree_->groupManage()->isHidden());
    // Finishing the load chooses all contacts by itself and tells the container once, without a
    // tap.
    EXPECT_EQ(std::vector<std::string>{"noFilter"}, container_->calls);
    ASSERT_TRUE(tree_->currentNode());
    EXPECT_EQ(FilterNodeKind::AllContacts, tree_->currentNode()->kind());
    // Zero at the end shows that every load that began was also counted as ended; a remainder
    // would hold back the refresh of the list.
    EXPECT_EQ(0, tree_->loadDataCount());
}

TEST_F(FilterDrawerTest, AGroupFilterFollowsItsReloadAndFallsBackWhenDeleted) {
    makeTree();
    loadTree();
    auto& table = *tree_->tableView();
    auto myGroup = topNode(FilterNodeKind::MembersGroup);
    ASSERT_TRUE(myGroup);
    // Opening "My group" loads it; its groups show as rows.
    int row = 0;
    while (tree_->rootNode()->visibleItemAtIndex(row) != myGroup) ++row;
    // Rows are numbered over the visible tree, not per parent, so the position of "My group" had
    // to be searched for. The assertion above makes sure the node exists, without which the search
    // would not end.
    tree_->didSelectRowAtIndexPath(table, {0, row});
    ASSERT_TRUE(platform::pumpUntilIdle());
    ASSERT_TRUE(myGroup->isExpanded());
    // The children of an opened node come right after it, which puts the first group at the next
    // row.
    auto family = tree_->rootNode()->visibleItemAtIndex(row + 1);
    ASSERT_TRUE(family && family->kind() == FilterNodeKind::Group);
    container_->calls.clear();
    tree_->didSelectRowAtIndexPath(table, {0, row + 1});
    // The choice reaches the container during the tap itself; nothing is pumped in between.
    ASSERT_EQ(1u, container_->calls.size());
    EXPECT_EQ("select " + family->nodeDescription().value_or(""), container_->calls[0]);

    // Two top-level reloads at once refresh the list once, with the renewed node.
    container_->calls.clear();
    // The loads are counted: two begins make 2, the first end leaves 1 and refreshes nothing, the
    // second reaches 0 and reapplies the filter once. A refresh at every end would redraw the list
    // with half-loaded data.
    tree_->onBeginLoadData();
    tree_->onBeginLoadData();
    tree_->onEndLoadData(*myGroup);
    EXPECT_TRUE(container_->calls.empty());
    tree_->onEndLoadData(*myGroup);
    EXPECT_EQ(std::vector<std::string>{"reapply " + family->nodeDescription().value_or("")}, container_->calls);
    // An end without a begin changes nothing.
    tree_->onEndLoadData(*myGroup);
    EXPECT_EQ(1u, container_->calls.size());

    // The current group deleted: back to all contacts.
    groups_ = {{2, "Work"}};
    installSources(sources_);
    container_->calls.clear();
    // The group is gone from the reloaded children, so the filter that pointed at it cannot be
    // renewed. The tree must fall back rather than keep a node it no longer shows.
    myGroup->refreshDataAsync();
    ASSERT_TRUE(platform::pumpUntilIdle());
    EXPECT_EQ(std::vector<std::string>{"noFilter"}, container_->calls);
    EXPECT_EQ(FilterNodeKind::AllContacts, tree_->currentNode()->kind());
}

// The rows come out the same whether the tree's load ended before the table sized them or
// after: the content always fills the row's height.
TEST_F(FilterDrawerTest, RowsFilledBeforeTheTableSizedThemFollowTheirSize) {
    makeTree();
    loadTree();
    // Layout comes after the load, so the table creates and sizes its rows only once there is data
    // to fill them.
    window_->layoutIfNeeded();
    auto rows = tree_->tableView()->visibleCells();
    // Without this check an empty table would pass, as the loop below would compare nothing.
    ASSERT_FALSE(rows.empty());
    for (const auto& cell : rows) {
        auto row = std::dynamic_pointer_cast<ExpandableCell>(cell);
        ASSERT_TRUE(row && row->cellContent());
        const auto size = row->frame().size;
        EXPECT_EQ(ExpandableListView::kRowHeight, size.height);
        const auto content = row->cellContent()->frame();
        EXPECT_EQ(size.height, content.size.height);
        // The content gives up a square at the side, as wide as the row is high; the rest of the
        // width is its own.
        EXPECT_EQ(size.width - size.height, content.size.width);
    }
}

TEST_F(FilterDrawerTest, TapsLogByTopLevelKindAndAllContactsClosesWithoutChange) {
    makeTree();
    loadTree();
    auto& table = *tree_->tableView();
    tree_->didSelectRowAtIndexPath(table, {0, 0});
    // The first "noFilter" comes from the load, the second from the tap. "restore" follows because
    // all contacts was already the filter, so the drawer closes with nothing changed.
    EXPECT_EQ((std::vector<std::string>{"noFilter", "noFilter", "restore"}), container_->calls);
    // No row stays remembered as selected after all contacts is tapped.
    EXPECT_FALSE(tree_->lastSelectedCell());
    int row = 0;
    while (tree_->rootNode()->visibleItemAtIndex(row) != topNode(FilterNodeKind::MembersGroup)) ++row;
    tree_->didSelectRowAtIndexPath(table, {0, row});
    // Opening "My group" is logged although it only unfolds the node and sets no filter. The
    // expected names are in sorted order, not in the order of the taps.
    EXPECT_EQ((std::vector<std::string>{"EV_ALL_CONTACTS_ON_SMART", "EV_MY_GROUP_ON_SMART"}), eventsLogged());
}

TEST_F(FilterDrawerTest, TheExpanderStatusFollowsTheNode) {
    makeTree();
    loadTree();
    auto row = ExpandableCell::initWithStyle(platform::TableViewCellStyle::Default, std::string("ParentCell"));
    // The row gets a weak pointer, so it does not keep the tree alive.
    row->setContainer(std::weak_ptr<RestoreLastSelectedCell>(tree_));
    auto parent = std::make_shared<ExpandableNode>(std::string("Cities"));
    row->setCellSource(parent);
    // Giving the row a node also makes the row that node's load delegate. The cast matters: the
    // delegate is one base of the row, and its address can differ from that of the row as a whole.
    EXPECT_EQ(parent->loadDataDelegate().get(), static_cast<LoadDataDelegate*>(row.get()));
    // An unexpanded node counts as closed whether it is loaded or not. Expanded, the children
    // decide: one child makes it open, none makes it selectable like a leaf. A running load
    // outranks the expanded flag.
    struct Case {
        bool loaded, loading, expanded;
        int children;
        int status;
        const char* glyph;
    } cases[] = {
        {false, false, false, 0, ExpandableCell::kClosed, "p"},
        {true, false, false, 1, ExpandableCell::kClosed, "p"},
        {true, false, true, 1, ExpandableCell::kOpen, "o"},
        {true, false, true, 0, ExpandableCell::kSelectable, "q"},
        {false, true, true, 0, ExpandableCell::kLoading, ""},
    };
    for (const auto& c : cases) {
        auto node = std::make_shared<ExpandableNode>(std::string("Cities"));
        for (int i = 0; i < c.children; ++i) node->addChild(std::make_shared<LeafNode>(std::string("x")));
        node->setIsDataLoaded(c.loaded);
        node->setIsDataLoading(c.loading);
        node->setIsExpanded(c.expanded);
        // One row takes all the nodes in turn, so glyph and indicator have to be set anew each
        // time and not only on creation.
        row->setCellSource(node);
        EXPECT_EQ(c.status, row->expanderStatus()) << c.status;
        // While loading, the spinner stands in for the glyph, so the button's title is not
        // compared.
        if (c.status != ExpandableCell::kLoading)
            EXPECT_EQ(std::string(c.glyph), row->expanderButton()->titleForState(platform::ControlState::Normal));
        EXPECT_EQ(c.status == ExpandableCell::kLoading, row->loadingIndicator()->isAnimating());
    }
    // Leaves: only "All contacts" is chosen while the filter is all contacts.
    auto leafRow = ExpandableCell::initWithStyle(platform::TableViewCellStyle::Default, std::string("LeafCell"));
    leafRow->setContainer(std::weak_ptr<RestoreLastSelectedCell>(tree_));
    // The tree has not loaded another filter since, so its default node is still the current one
    // and shows as chosen. The city below is not, and gets the same "q" as an empty opened node.
    leafRow->setCellSource(tree_->rootNode()->defaultNode());
    EXPECT_EQ(std::string("r"), leafRow->expanderButton()->titleForState(platform::ControlState::Normal));
    leafRow->setCellSource(CityNode::cityNodeWithName("Beijing"));
    EXPECT_EQ(std::string("q"), leafRow->expanderButton()->titleForState(platform::ControlState::Normal));
}

// ---------------------------------------------------------------- group management

TEST_F(ContactTabTest, GroupManagementListsTheGroupsAndReachesTheModel) {
    auto model = GroupModel::pseudoSingletonInstance();
    auto page = std::make_shared<GroupManagerViewController>();
    // The page brings itself in with a slide, so its position is checked only after 0.3 seconds.
    page->popUpToTop();
    advance(0.3);
    auto& table = *page->group_table_view();
    EXPECT_EQ(0, page->numberOfRowsInSection(table, 0));  // "Ungrouped" is never listed
    EXPECT_TRUE(table.isEditing());
    EXPECT_EQ(0, page->view()->frame().origin.x);

    const int32_t family = model->addGroup("Family");
    const int32_t work = model->addGroup("Work");
    // The page learns of new groups through the model's notices, so these must be delivered before
    // the rows are counted.
    ASSERT_TRUE(platform::pumpUntilIdle());
    ASSERT_EQ(2, page->numberOfRowsInSection(table, 0));
    // The row is fetched from the data source directly, and its cell_data carries the group ID, by
    // which a tap or a move finds the group again.
    auto first = std::dynamic_pointer_cast<CustomEditingCell>(page->cellForRowAtIndexPath(table, {0, 0}));
    EXPECT_EQ(family, first->cell_data());
    // The four leading spaces are only for display; the rename dialog must not take them over into
    // the name.
    EXPECT_EQ("    Family", first->textLabel()->text());

    // A tap opens the rename dialog with the bare name.
    page->clickCell(*first);
    auto alerts = platform::AlertView::visibleAlerts();
    ASSERT_EQ(1u, alerts.size());
    EXPECT_EQ(L("Rename group"), alerts.back()->title());
    EXPECT_EQ("Family", alerts.back()->textFieldAtIndex(0)->text());
    // Dismissed without confirming, so "Family" keeps its name for the checks that follow.
    alerts.back()->dismissWithClickedButtonIndex(0, false);

    // "Add" opens the new-group dialog.
    page->addGroup();
    ASSERT_EQ(1u, platform::AlertView::visibleAlerts().size());
    EXPECT_EQ(L("New group"), platform::AlertView::visibleAlerts().back()->title());
    platform::AlertView::visibleAlerts().back()->dismissWithClickedButtonIndex(0, false);

    ASSERT_GT(model->addGroup("Friends"), 0);
    ASSERT_EQ(3, page->numberOfRowsInSection(table, 0));
    // Row 2 is "Friends", the group added last, so "Family" and "Work" remain in their order.
    page->commitEditingStyle(table, platform::TableViewCellEditingStyle::Delete, {0, 2});
    ASSERT_EQ(2, page->numberOfRowsInSection(table, 0));
    // Moving row 1 to row 0 puts "Work" before "Family", and the model has to follow at once,
    // before "Done" is pressed.
    page->moveRow(table, {0, 1}, {0, 0});
    EXPECT_EQ(work, model->groups()[0]->group_id);

    // "Done" stores the order and slides the page out.
    page->goToBack();
    advance(0.3);
    EXPECT_FALSE(page->view()->superview());
    // Dropping the model forces the next access to read the groups afresh, so the order found
    // below was really stored. Three entries are expected because the model counts "Ungrouped",
    // which the table leaves out.
    GroupModel::resetForTesting();
    ASSERT_EQ(3u, GroupModel::pseudoSingletonInstance()->groups().size());
    EXPECT_EQ(work, GroupModel::pseudoSingletonInstance()->groups()[0]->group_id);
    EXPECT_EQ(family, GroupModel::pseudoSingletonInstance()->groups()[1]->group_id);
}

// ---------------------------------------------------------------- group selector

namespace {

class CountingGroupDelegate : public GroupSelectorDelegate {
public:
    // Only the number of calls matters: each visit to the selector has to report once, however
    // many groups were written.
    void groupChanged() override { ++changed; }
    int changed = 0;
};

}  // namespace

class GroupSelectorTest : public ContactTabTest {
protected:
    void SetUp() override {
        ContactTabTest::SetUp();
        // The contact page's route asks a factory for the selector. Here it returns the real page,
        // so the tests go through the same way in as the application.
        screens_.groupSelector = [](int32_t personId, std::shared_ptr<GroupSelectorDelegate> delegate,
                                    FakeGroupSelectorRoute::Rows rows) -> FakeGroupSelectorRoute::Page {
            return GroupSelector::make(personId, std::move(delegate), std::move(rows));
        };
        delegate_ = std::make_shared<CountingGroupDelegate>();
        tokens_.push_back(platform::NotificationCenter::defaultCenter().addObserver(
            nullptr, N_PERSON_GROUP_CHANGE, nullptr, [this](const platform::Notification& n) {
                // A post without a dictionary is recorded as "-". One that names a group becomes
                // its ID with "+" for change type 0 and "x" otherwise, so adding to group 3 reads
                // "3+".
                if (!n.userInfo.isDictionary()) {
                    changes_.push_back("-");
                    return;
                }
                auto data = n.userInfo[KEY_GROUP_ID].recordAs<NotiPersonGroupChangeData>();
                changes_.push_back(std::to_string(data->groupID()) + (data->change_type() == 0 ? "+" : "x"));
            }));
    }
    void TearDown() override { ContactTabTest::TearDown(); }
    FakeGroupSelectorRoute screens_;  // the page the application makes
    // The page for the person, opened as the contact page opens it.
    std::shared_ptr<GroupSelector> openSelector(int32_t personId) {
        // An expectation is used because a function that returns a value cannot hold a fatal
        // assertion. The second of clock time lets the push finish before the top page is read.
        EXPECT_TRUE(ZVGroupSelectActionController::controller()->selectGroupByPersonIdPushedByDelegate(personId, nav_,
                                                                                                       delegate_));
        advance(1);
        // The result is null if some other page is on top, so callers assert it before use.
        return std::dynamic_pointer_cast<GroupSelector>(nav_->topViewController());
    }
    // "+Name" for a ticked row, "-Name" for the others, as the table shows them.
    static std::vector<std::string> shown(GroupSelector& page) {
        std::vector<std::string> out;
        auto& table = *page.mTableView();
        // The cells are requested from the page and not from the table, so rows outside the
        // visible part are included too.
        for (int i = 0; i < page.numberOfRowsInSection(table, 0); ++i) {
            auto cell = std::dynamic_pointer_cast<GroupSelectorCell>(page.cellForRowAtIndexPath(table, {0, i}));
            out.push_back((cell->hightLight() ? "+" : "-") + cell->groupNameLabel()->text());
        }
        return out;
    }
    static std::vector<int32_t> memberships(int32_t personId) {
        // A failed query and a person without groups both come back as an empty list.
        return ContactGroupDBA::getMemberGroups(personId).value_or(ContactGroupDBA::Ids{});
    }

    std::shared_ptr<CountingGroupDelegate> delegate_;
    std::vector<std::string> changes_;
};

TEST_F(GroupSelectorTest, GoingBackWritesEveryListedGroupAndTicksSurviveARebuild) {
    const int32_t li = addNamed("Li");
    auto model = GroupModel::pseudoSingletonInstance();
    const int32_t family = model->addGroup("Family");
    const int32_t work = model->addGroup("Work");
    // The membership is stored before the page opens, so "Work" must start out ticked without a
    // tap.
    GroupedContactsModel::addMembersById(li, work);
    ASSERT_TRUE(platform::pumpUntilIdle());

    auto page = openSelector(li);
    ASSERT_TRUE(page);
    // From y 65 a height of 503 reaches 568, the bottom of the screen.
    EXPECT_EQ(platform::Rect({0, 65, 320, 503}), page->mTableView()->frame());
    EXPECT_EQ((std::vector<std::string>{"-Family", "+Work"}), shown(*page));  // no "Ungrouped"

    // A tap only flips the tick; a rename rebuilds the rows and the tick stays.
    auto& table = *page->mTableView();
    page->didSelectRowAtIndexPath(table, {0, 0});
    // The stored groups are still those from before the tap; the tick lives in the page until it
    // is left.
    EXPECT_EQ(std::vector<int32_t>{work}, memberships(li));
    ASSERT_TRUE(model->renameGroup(work, "Office"));
    ASSERT_TRUE(platform::pumpUntilIdle());
    EXPECT_EQ((std::vector<std::string>{"+Family", "+Office"}), shown(*page));

    // Setting up the membership posted changes as well, and these would mix with the ones from
    // going back.
    changes_.clear();
    page->popSelector();
    advance(1);
    EXPECT_NE(page, nav_->topViewController());
    EXPECT_EQ(1, delegate_->changed);
    // Per group the adding's own bare post and the one naming it, then the closing one.
    const auto f = std::to_string(family), w = std::to_string(work);
    EXPECT_EQ((std::vector<std::string>{"-", f + "+", "-", w + "+", "-"}), changes_);
    auto stored = memberships(li);
    std::sort(stored.begin(), stored.end());
    // The stored order is not part of the rule, so both sides are compared sorted; "Family" was
    // added first and has the smaller ID.
    EXPECT_EQ((std::vector<int32_t>{family, work}), stored);

    // Untouched rows are written again; an untick leaves the group.
    page = openSelector(li);
    ASSERT_TRUE(page);
    // Row 1 is the renamed "Work" group, ticked since the last visit, so this tap takes the tick
    // away.
    page->didSelectRowAtIndexPath(*page->mTableView(), {0, 1});
    changes_.clear();
    page->popSelector();
    advance(1);
    // Leaving a group posts only the change that names it, without the bare post that comes with
    // an adding. That gives four entries where the first visit had five.
    EXPECT_EQ((std::vector<std::string>{"-", f + "+", w + "x", "-"}), changes_);
    EXPECT_EQ(std::vector<int32_t>{family}, memberships(li));
    EXPECT_EQ(2, delegate_->changed);
}

TEST_F(GroupSelectorTest, WithNoGroupsGoingBackPostsOnlyTheClosingChange) {
    const int32_t li = addNamed("Li");
    auto page = openSelector(li);
    ASSERT_TRUE(page);
    EXPECT_EQ(0, page->numberOfRowsInSection(*page->mTableView(), 0));
    page->popSelector();
    advance(1);
    // The closing post and the delegate call do not depend on there being any row, so the contact
    // page is told even when nothing could change.
    EXPECT_EQ(std::vector<std::string>{"-"}, changes_);
    EXPECT_EQ(1, delegate_->changed);
}

// The header's back arrow is the white arrow at its own size (it showed stretched over the
// whole button before); a tap on it applies the ticks and leaves, a tap on a row only ticks.
TEST_F(GroupSelectorTest, TheHeaderBackArrowShowsAtItsSizeAndAppliesTheTicks) {
    const int32_t li = addNamed("Li");
    const int32_t family = GroupModel::pseudoSingletonInstance()->addGroup("Family");
    ASSERT_TRUE(platform::pumpUntilIdle());
    auto page = openSelector(li);
    ASSERT_TRUE(page);
    auto back = page->backButton();
    ASSERT_TRUE(back);
    EXPECT_EQ(page->headerBar(), back->superview());
    // A background image is stretched to the button's bounds, so the arrow has to be set as the
    // foreground image instead.
    EXPECT_FALSE(back->backgroundImageForState(platform::ControlState::Normal));
    auto arrow = back->imageForState(platform::ControlState::Normal);
    ASSERT_TRUE(arrow);
    // The image view gets its frame only during layout, so the sizes cannot be compared before it.
    back->layoutIfNeeded();
    EXPECT_EQ(arrow->size(), back->imageView()->frame().size);
    EXPECT_LT(arrow->size().width, back->frame().size.width);
    EXPECT_EQ(platform::Color::whiteColor(), page->titleLabel()->textColor());

    // Here the table itself is asked, which returns the cell really on screen, or null if there is
    // none. The tap needs that one, since a newly made cell would have no place in the window.
    auto cell = page->mTableView()->cellForRowAtIndexPath({0, 0});
    ASSERT_TRUE(cell);
    tapView(*cell);
    // Checked between the two taps: a row tap that already stored the group would fail here, while
    // the end result would look the same.
    EXPECT_TRUE(memberships(li).empty());
    tapView(*back);
    advance(1);
    EXPECT_NE(page, nav_->topViewController());
    EXPECT_EQ(1, delegate_->changed);
    EXPECT_EQ(std::vector<int32_t>{family}, memberships(li));
}

TEST_F(GroupSelectorTest, AGroupMadeWithAddIsTheOneTickedAndStored) {
    const int32_t li = addNamed("Li");
    const int32_t family = GroupModel::pseudoSingletonInstance()->addGroup("Family");
    // Meanwhile another application adds a group: the address book's last group is not the
    // one the page makes.
    int32_t synced = 0;
    // Registered after "Family" is added, so it answers the group made by the dialog. At that
    // moment it puts "Synced" straight into the address book, bypassing the model.
    tokens_.push_back(platform::NotificationCenter::defaultCenter().addObserver(
        nullptr, N_GROUP_MODEL_ADDED, nullptr,
        [&synced](const platform::Notification&) { synced = Group::addNewGroupByGroupName(std::string("Synced")); }));
    auto page = openSelector(li);
    ASSERT_TRUE(page);

    page->addGroup();
    auto alerts = platform::AlertView::visibleAlerts();
    ASSERT_EQ(1u, alerts.size());
    EXPECT_EQ(L("New group"), alerts.back()->title());
    // The name is typed into the dialog's own field and confirmed by a tap on the button, so the
    // whole path from dialog to membership runs.
    alerts.back()->textFieldAtIndex(0)->setText("Friends");
    ASSERT_TRUE(platform::EventInjector::tapAlertButton(L("Ok")));
    ASSERT_TRUE(platform::pumpUntilIdle());
    // A positive ID proves that the observer ran. The next check makes sure "Synced" really is the
    // last group in the address book, without which picking the last one would go unnoticed.
    ASSERT_GT(synced, 0);
    ASSERT_EQ(synced, Group::getAllGroups().back()->groupID);

    // The model lists "Family" at 0 and the new group at 1. "Synced" is absent there, as it was
    // never added through the model.
    const int32_t friends = GroupModel::pseudoSingletonInstance()->groups()[1]->group_id;
    EXPECT_NE(family, friends);
    EXPECT_EQ(std::vector<int32_t>{friends}, memberships(li));  // stored before going back
    // The new row appears already ticked although no row was tapped, and "Family" stays as it was.
    EXPECT_EQ((std::vector<std::string>{"-Family", "+Friends"}), shown(*page));
}
