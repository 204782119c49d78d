// The all-contacts list: sections, favourites strip and placeholder, the index jump, the
// search's accepted results, the long-press mode, the special entry's tap, the favourite
// pop-up, refreshes from other threads and the display of a filter node.
#include <gtest/gtest.h>
#include "app/uikit/testing/FakeAppContext.h"

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/contactlist/ui/AllViewController.h"
#include "app/contactlist/ui/ContactZuviViewController.h"
#include "app/contactlist/ui/FavoriteNopersonHintView.h"
#include "app/contactlist/ui/FilterContactResultListView.h"
#include "app/contactlist/FilterNodeKinds.h"
#include "app/contactlist/LeafNode.h"
#include "app/contactlist/ui/OperationScrollView.h"
#include "app/contactpage/ui/ContactInfoManager.h"
#include "app/contacts/ContactCacheDataManager.h"
#include "app/contacts/ContactCacheDataModel.h"
#include "app/contacts/ContactModelNew.h"
#include "app/contacts/ContactSpecialInfo.h"
#include "app/contacts/ContactSpecialManager.h"
#include "app/contacts/Favorites.h"
#include "app/contacts/PhoneDataModel.h"
#include "app/contacts/tests/ContactFixture.h"
#include "app/dialer/ui/operation/LongGestureController.h"
#include "app/numbers/SearchResultModel.h"
#include "app/uikit/ZuviDialerAppDelegate.h"
#include "app/uikit/controls/ClearView.h"
#include "app/uikit/controls/ZVUISearchBar.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace {

// Parent page for the list that counts how often it is asked to restore its view location, which
// tells the two filter refresh calls apart.
class TitledPage : public platform::ViewController, public RestoreViewLocation {
public:
    void restoreViewLocation() override { ++restores; }
    int restores = 0;
};

}  // namespace

// Fixture that runs an AllViewController inside a real window and navigation controller. Tests add
// their contacts first and then call open, which builds the index from what is cached by then.
// Later changes need another index build and refreshView before the table is checked.
class AllViewTest : public ContactTest {
public:
    FakeAppContext appContext_;

protected:
    void SetUp() override {
        ContactTest::SetUp();
        // With a fake clock, time moves only when a test advances it, as settle does.
        platform::Clock::install(std::make_shared<platform::FakeClock>(1'700'000'000.0));
        // The 320 x 568 screen is the default for each test; a test that needs another size has to
        // set it after SetUp.
        platform::Device::setScreen({320, 568, 2});
        ContactCacheDataManager::resetForTesting();
        DataBaseModel::instance();
        // Starts without special entries, so the "special" section appears only in a test that
        // installs one.
        ContactSpecialManager::instance()->setSpecialArray({});
    }
    void TearDown() override {
        // The long-press pop-up is attached to a window and not to the list, so it has to be taken
        // down separately.
        for (auto& w : platform::Application::sharedApplication().windows())
            for (auto& v : w->subviews())
                if (v->className() == "OperationScrollView") v->removeFromSuperview();
        list_.reset();
        // Detaches the page tree from the window before the window, the navigation controller and
        // the page are released.
        if (window_) window_->setRootViewController(nullptr);
        window_.reset();
        nav_.reset();
        page_.reset();
        // These singletons outlive the fixture, so state left in them would leak into the next
        // test.
        ContactInfoManager::instance()->resetForTesting();
        platform::Application::sharedApplication().resetForTesting();
        ContactSpecialManager::instance()->setSpecialArray({});
        ContactCacheDataManager::resetForTesting();
        ContactTest::TearDown();
    }
    // Cached contacts with the given names (ids from 1), one number each.
    void addContacts(const std::vector<std::string>& names) {
        for (const auto& name : names) {
            const int32_t id = addNamed(name);
            lastId_ = id;
            // The number is made unique through the id: id 1 gives "1390000" + "1001" =
            // "13900001001".
            ContactCacheDataModel::Phones phones{
                std::make_shared<PhoneDataModel>("1390000" + std::to_string(1000 + id))};
            ContactCacheDataManager::instance()->addItemByID(
                ContactCacheDataModel::initWithPersonIDFullNameLastUpdatePhone(id, name, 0, phones));
        }
    }
    // Builds the screen from the outside in: window, parent page, navigation controller, app
    // delegate, then the list as a child of the page. The letter index is built before
    // refreshView, since the refresh shows the index as it stands, and the final layout makes row
    // and header rectangles ready to query.
    void open() {
        window_ = std::make_shared<platform::Window>(platform::Screen::mainScreen().bounds());
        window_->makeKeyAndVisible();
        page_ = std::make_shared<TitledPage>();
        nav_ = std::make_shared<platform::NavigationController>(page_);
        auto app = std::make_shared<ZuviDialerAppDelegate>();
        // Gives the fake app context the same navigation controller that the tests inspect for
        // pushed pages.
        appContext_.navigation = nav_;
        platform::Application::sharedApplication().setDelegate(app);
        window_->setRootViewController(nav_);
        titleBar_ = std::make_shared<platform::Label>(platform::Rect{85, 20, 150, 45});
        page_->view()->addSubview(titleBar_);
        list_ = std::make_shared<AllViewController>();
        list_->setParentViewController1(page_);
        list_->setRestoreViewLocationDelegate(std::weak_ptr<RestoreViewLocation>(page_));
        list_->setParentTitleBar(titleBar_);
        page_->addChildViewController(list_);
        page_->view()->addSubview(list_->view());
        ContactModelNew::getSharedContactModel()->buildAZtoAllContacts();
        list_->refreshView();
        table().layoutIfNeeded();
    }
    platform::TableView& table() { return *list_->all_content_view(); }
    std::vector<std::string> keys() { return list_->allContactKeys(); }
    // Moves the fake clock on by one second so that delayed work falls due, then runs the queues
    // until nothing is left. A failed wait is recorded as a fatal failure but leaves only this
    // helper, not the calling test.
    void settle() {
        platform::EventInjector::advanceClock(1);
        ASSERT_TRUE(platform::pumpUntilIdle());
    }
    // Finds the favourite pop-up among the window's direct subviews; null means that none is open.
    std::shared_ptr<platform::View> popup() {
        for (auto& v : window_->subviews())
            if (v->className() == "OperationScrollView") return v;
        return nullptr;
    }

    int32_t lastId_ = 0;
    std::shared_ptr<platform::Window> window_;
    std::shared_ptr<TitledPage> page_;
    std::shared_ptr<platform::NavigationController> nav_;
    std::shared_ptr<platform::Label> titleBar_;
    std::shared_ptr<AllViewController> list_;
};

// Starts empty, then adds one contact to the open list, so both the zero case and the singular
// placeholder text are covered.
TEST_F(AllViewTest, NoContactsGiveAnEmptyListAndOneContactItsPlaceholder) {
    open();
    EXPECT_EQ(0, table().numberOfSections());
    EXPECT_TRUE(list_->section_index_view()->isHidden());
    EXPECT_EQ("", list_->m_searchbar()->placeholder());
    EXPECT_FALSE(list_->haveContacts());
    EXPECT_FALSE(list_->havePhoneNumbers());

    addContacts({"Anna"});
    // Adding to the cache is followed by an explicit index build, so the refresh has a section "A"
    // to show.
    ContactModelNew::getSharedContactModel()->buildAZtoAllContacts();
    list_->refreshView();
    EXPECT_EQ(platform::L("search in 1 contact"), list_->m_searchbar()->placeholder());
    EXPECT_EQ(std::vector<std::string>{"A"}, keys());
    EXPECT_FALSE(list_->section_index_view()->isHidden());
    EXPECT_EQ(56, table().rectForRowAtIndexPath({0, 0}).size.height);
    EXPECT_TRUE(list_->havePhoneNumbers());
}

// The same five favourites are laid out on two screen sizes. At 568 high the strip is 160 and the
// fifth face starts at y 84, in a second row; at 667 high the strip is 80 and all five share one
// row.
TEST_F(AllViewTest, FavouritesStripFollowsTheScreenBand) {
    struct Case {
        double w, h, stripHeight;
        platform::Rect fifth;
    };
    for (const Case& c : {Case{320, 568, 160, {9, 84, 68, 68}}, Case{375, 667, 80, {0, 8, 64, 64}}}) {
        SCOPED_TRACE(std::to_string(c.h));
        // GoogleTest runs SetUp once per test, not per case, so the loop tears down and sets up
        // again to give each size a new list and contacts with ids from 1.
        TearDown();
        SetUp();
        // Has to follow SetUp, which puts the screen back to 320 x 568, and come before open,
        // which sizes the window from it.
        platform::Device::setScreen({c.w, c.h, 2});
        addContacts({"Anna", "Bob", "Carl", "Dora", "Emil", "Fred"});
        // Fred, id 6, is left out, so the strip must show exactly five faces.
        for (int32_t id = 1; id <= 5; ++id) EXPECT_TRUE(Favorites::addFavoriteByRecordId(id));
        open();
        ASSERT_EQ(ContactModelNew::kFavoriteKey, keys().front());
        ASSERT_EQ(std::optional<int>(0), list_->favSection());
        EXPECT_EQ(1, table().numberOfRowsInSection(0));
        EXPECT_EQ(c.stripHeight, table().rectForRowAtIndexPath({0, 0}).size.height);
        auto strip = table().cellForRowAtIndexPath({0, 0});
        ASSERT_TRUE(strip);
        std::vector<std::shared_ptr<platform::View>> faces;
        // Only subviews with a positive tag are counted as faces; others in the strip are skipped.
        for (auto& v : strip->contentView()->subviews())
            if (v->tag() > 0) faces.push_back(v);
        ASSERT_EQ(5u, faces.size());
        // The full frame is compared on the small screen only. On the larger one just y is
        // checked, which is enough to show that the fifth face did not wrap.
        if (c.h < 600) {
            EXPECT_EQ(c.fifth, faces[4]->frame());
        } else {
            EXPECT_EQ(8, faces[4]->frame().origin.y);  // one row of five
        }
    }
}

// Covers the state in which the favourites list is already filled but the index has no section for
// it. The table must follow the index: section 0 stays "A" with a normal 56 high row, and no strip
// is drawn.
TEST_F(AllViewTest, FavouritesWithoutTheirSectionDrawNoStrip) {
    addContacts({"Anna", "Bob"});
    open();
    // A favourite that came after the index was built: list and index disagree. Added as one
    // of a batch, whose notice (and the index rebuild it starts) comes after the batch; a
    // single add's notice would start a rebuild that may finish before the refresh below.
    EXPECT_TRUE(Favorites::addFavoriteByRecordIdIsArray(1, true));
    list_->refreshView();
    ASSERT_EQ(1u, list_->favArray().size());
    EXPECT_EQ(std::nullopt, list_->favSection());
    EXPECT_EQ((std::vector<std::string>{"A", "B"}), keys());
    EXPECT_EQ(56, table().rectForRowAtIndexPath({0, 0}).size.height);
}

// Index letters must be matched to sections by key and not by position, because "special", and
// later the favourites, come before "A" and shift the section numbers.
TEST_F(AllViewTest, IndexJumpsAllowForTheSpecialSection) {
    auto entry = std::make_shared<ContactSpecialInfo>();
    entry->type = 2;
    ContactSpecialManager::instance()->setSpecialArray({entry});
    addContacts({"Anna", "Bob", "Dora"});
    open();
    ASSERT_EQ((std::vector<std::string>{"special", "A", "B", "D"}), keys());
    // The special section has a key but takes no header height.
    EXPECT_EQ(0, table().rectForHeaderInSection(0).size.height);
    struct Case {
        const char* key;
        const char* shown;  // overlay key after the jump, "" when nothing happens
    };
    // "#" has no section and lands on the first letter, not on "special". A letter without
    // contacts falls back to the nearest earlier one: "C" shows "B" and "Z" shows "D". The heart
    // does nothing while there are no favourites.
    for (const Case& c :
         {Case{"#", "A"}, Case{"A", "A"}, Case{"B", "B"}, Case{"C", "B"}, Case{"Z", "D"}, Case{"\u2661", ""}}) {
        SCOPED_TRACE(c.key);
        // Cleared before each jump; otherwise a key left from the previous case would hide that
        // nothing happened.
        list_->clear_view()->setKey("");
        list_->beginNavigateSection(c.key);
        EXPECT_EQ(c.shown, list_->clear_view()->key());
    }

    // With favourites first, "A" is section 2 and "♡" the strip.
    EXPECT_TRUE(Favorites::addFavoriteByRecordId(1));
    // The new favourite gets its section only through this rebuild; the refresh then puts the
    // heart in front of "special".
    ContactModelNew::getSharedContactModel()->buildAZtoAllContacts();
    list_->refreshView();
    ASSERT_EQ((std::vector<std::string>{"\u2661", "special", "A", "B", "D"}), keys());
    list_->beginNavigateSection("A");
    EXPECT_EQ("A", list_->clear_view()->key());
    list_->beginNavigateSection("\u2661");
    EXPECT_EQ("\u2661", list_->clear_view()->key());
}

// Drives the bar with injected touches instead of direct calls, so the way from touch point to
// overlay and key is covered too. The overlay is attached only while the finger is down.
TEST_F(AllViewTest, IndexBarTouchesShowTheOverlayAndJump) {
    addContacts({"Anna", "Zoe"});
    open();
    auto& bar = *list_->section_index_view();
    const double slot = bar.constvalue();
    // Aims at the middle of a slot, so rounding at the slot edges cannot pick a neighbour: slot 27
    // is touched at 27.5 slot heights.
    auto at = [&](int index) { return bar.convertPointToView({12, slot * index + slot / 2}, nullptr); };
    const int touch = platform::EventInjector::touchDown(at(27));  // "Z"
    EXPECT_TRUE(list_->clear_view()->superview());
    EXPECT_EQ(27, bar.current_section());
    EXPECT_EQ("Z", list_->clear_view()->key());
    platform::EventInjector::touchUp(touch);
    EXPECT_FALSE(list_->clear_view()->superview());
}

// A finished search is shown only if its type is 1 and its key equals the current search text
// without the surrounding spaces. This keeps out results of other searches and late results for
// text that has since changed.
TEST_F(AllViewTest, SearchAcceptsOnlyItsOwnCurrentResult) {
    addContacts({"Anna"});
    open();
    auto& bar = *list_->m_searchbar();
    auto result = [](int type, const std::string& key) {
        auto r = std::make_shared<SearchResultModel>();
        r->searchType = type;
        r->searchKey = key;
        return r;
    };
    // A results view that is loaded but not attached to the list's view does not count as shown.
    auto shown = [&] {
        return list_->search_result_controller()->isViewLoaded() &&
               list_->search_result_controller()->view()->superview() == list_->view();
    };
    // The spaces are deliberate: the field holds "  an ", yet the result for "an" must match it.
    bar.setText("  an ");
    // The key is right but the type is not; 3 is a kind that the SelectView picker searches with.
    list_->searchDidFinish(result(3, "an"));
    EXPECT_FALSE(shown());
    // The type is right but "a" is not the current text, as with an answer to an earlier
    // keystroke.
    list_->searchDidFinish(result(1, "a"));
    EXPECT_FALSE(shown());
    list_->searchDidFinish(result(1, "an"));
    EXPECT_TRUE(shown());

    // 101 units close the results; 100 are still searched.
    const std::string longText(101, 'a');
    bar.setText(longText);
    list_->searchBarTextDidChange(bar, longText);
    EXPECT_FALSE(shown());
    // Passing the limit also drops the old results, so they cannot reappear later.
    EXPECT_EQ(nullptr, list_->search_result_controller()->result_arr());
    bar.setText(longText.substr(0, 100));
    list_->searchDidFinish(result(1, longText.substr(0, 100)));
    EXPECT_TRUE(shown());
    list_->cancelSearch();
    EXPECT_FALSE(shown());
    EXPECT_EQ("", bar.text());
}

// The argument of showOperView is "section:row", so "1:0" is Bob's row. An open strip doubles that
// row from 56 to 112 and hides the index bar.
TEST_F(AllViewTest, PhotoAreaOpensTheStripAndAnyTapOnlyClosesIt) {
    addContacts({"Anna", "Bob", "Carl"});
    open();
    auto controller = list_->longGestureController();
    EXPECT_EQ(AllViewController::kLongGestureType, controller->supportedType());
    list_->showOperView("1:0");
    EXPECT_TRUE(controller->inLongGestureMode());
    EXPECT_EQ(112, table().rectForRowAtIndexPath({1, 0}).size.height);
    EXPECT_TRUE(list_->section_index_view()->isHidden());

    // Another row's button only closes the strip; so does a background tap.
    list_->showOperView("2:0");
    EXPECT_FALSE(controller->inLongGestureMode());
    EXPECT_FALSE(list_->section_index_view()->isHidden());
    // The previous call was used up by closing the strip, so the same button has to be pressed
    // again to open its own.
    list_->showOperView("2:0");
    EXPECT_TRUE(controller->inLongGestureMode());
    list_->tapGestureHandler();
    EXPECT_FALSE(controller->inLongGestureMode());

    // A row tap while open opens no page.
    list_->showOperView("0:0");
    // Takes a row other than the open one, {1, 0} against "0:0", to show that any row tap closes
    // the strip.
    auto cell = std::dynamic_pointer_cast<ContactItemCell>(table().cellForRowAtIndexPath({1, 0}));
    ASSERT_TRUE(cell);
    list_->clickCell(*cell);
    EXPECT_FALSE(controller->inLongGestureMode());
    // Only the root page is on the stack, so the tap was spent on closing and pushed nothing.
    EXPECT_EQ(1u, nav_->viewControllers().size());
}

// Two visits push two pages but post the alert notice once, because the first visit is remembered
// in the user defaults.
TEST_F(AllViewTest, SpecialEntryTapMarksTheFirstVisitOnceAndPushesThePage) {
    open();
    int alerts = 0;
    auto token = platform::NotificationCenter::defaultCenter().addObserver(
        nullptr, N_REFRESH_ZUVI_NODE_ALERT, nullptr, [&](const platform::Notification&) { ++alerts; });
    // Button 2 opens no page here, so the stack must still hold only the root.
    list_->onButtonPressed(2);
    settle();
    EXPECT_EQ(1u, nav_->viewControllers().size());
    list_->onButtonPressed(1);
    settle();
    list_->onButtonPressed(1);
    settle();
    // The observer captures the local counter by reference, so it must be gone before the test
    // returns.
    platform::NotificationCenter::defaultCenter().removeObserverToken(token);
    EXPECT_EQ(1, alerts);
    EXPECT_TRUE(UserDefaultsManager::boolValueForKey("VOIP_FIRST_VISIT_ZUVI_PAGE_WITH_ALERT"));
    // The root and one page for each of the two presses of button 1 make three.
    ASSERT_EQ(3u, nav_->viewControllers().size());
    EXPECT_EQ("ContactZuviViewController", nav_->viewControllers().back()->className());
}

// Id 99 has no cached contact and must be ignored; id 1 is Anna and opens the pop-up.
TEST_F(AllViewTest, FavouriteFaceOpensThePopupOnlyForACachedPerson) {
    addContacts({"Anna"});
    open();
    list_->favPersonPressed(99);
    EXPECT_EQ(nullptr, popup());
    list_->favPersonPressed(1);
    EXPECT_NE(nullptr, popup());
}

// Change notices arrive from a worker thread and then from the main thread, with Bob added in
// between. Whichever rebuild finishes first, the list must end with both contacts.
TEST_F(AllViewTest, RefreshesFromOtherThreadsEndWithTheLastChange) {
    addContacts({"Anna"});
    open();
    // Joined at once, so the two threads never call the list at the same time; what may still
    // overlap is the rebuild work that the notices started.
    std::thread([&] {
        list_->onContactDataChanged();
        addContacts({"Bob"});
        list_->onZuviChanges();
    }).join();
    list_->onContactDataChanged();  // meets the rebuild in flight
    settle();
    EXPECT_EQ((std::vector<std::string>{"A", "B"}), keys());
    EXPECT_EQ(2, table().numberOfSections());
}

// Walks one list through a note filter, no filter, a recently created filter and a node without
// ids, so each step also checks that the previous display was fully undone.
TEST_F(AllViewTest, FilterNodesShowLettersOrTheFilteredListWithTheirTitle) {
    addContacts({"Anna", "Bob", "Carl"});
    open();
    int backs = 0;
    auto token = platform::NotificationCenter::defaultCenter().addObserver(
        nullptr, N_CONTACT_BACK_TO_ALL, nullptr, [&](const platform::Notification&) { ++backs; });

    auto note = std::make_shared<NoteNode>();
    note->setNodeDescription(std::string("Note"));
    // No contact has id 77. It gets no row or section, but the title counts the ids of the node,
    // hence "Note (3)" above two sections.
    note->setContactIds(std::vector<int32_t>{2, 3, 77});
    list_->refreshTableWithSelectedNode(note);
    // This variant asks the parent page to restore its view location; the one without restore,
    // used below, must leave the count at 1.
    EXPECT_EQ(1, page_->restores);
    EXPECT_TRUE(list_->loadDataFromFilter());
    EXPECT_EQ(1, list_->displayType());
    EXPECT_EQ((std::vector<std::string>{"B", "C"}), list_->sectionKeysFromFilter());
    EXPECT_EQ(2, table().numberOfSections());
    EXPECT_EQ("Note (3)", list_->filterDescriptionLabel()->text());
    EXPECT_TRUE(titleBar_->isHidden());
    EXPECT_TRUE(list_->m_searchbar()->isHidden());
    // With the search bar hidden, the table moves up to the top of the view.
    EXPECT_EQ(0, table().frame().origin.y);

    // Brings back the title bar and all three letter sections, and posts N_CONTACT_BACK_TO_ALL
    // once.
    list_->noFilter();
    EXPECT_EQ(1, backs);
    EXPECT_EQ(0, list_->displayType());
    EXPECT_FALSE(list_->loadDataFromFilter());
    EXPECT_FALSE(titleBar_->isHidden());
    EXPECT_TRUE(list_->filterDescriptionLabel()->isHidden());
    EXPECT_EQ(3, table().numberOfSections());

    auto recent = std::make_shared<RecentlyCreatedNode>();
    recent->setNodeDescription(std::string("Recently created"));
    // Ids 3, 1 are out of alphabetical order on purpose: this kind of node keeps the given order,
    // so it uses the separate list and the index bar is taken off.
    recent->setContactIds(std::vector<int32_t>{3, 1});
    list_->refreshTableWithSelectedNodeWithoutRestore(recent);
    EXPECT_EQ(1, page_->restores);
    EXPECT_FALSE(list_->contactsDisplayViewWithNoAZScrollist()->isHidden());
    EXPECT_EQ((std::vector<int32_t>{3, 1}), list_->contactsDisplayViewWithNoAZScrollist()->datas());
    EXPECT_EQ(nullptr, list_->section_index_view()->superview());
    EXPECT_EQ("Recently created (2)", list_->filterDescriptionLabel()->text());

    // A node without id list shows the full list.
    auto bare = std::make_shared<LeafNodeWithContactIds>(std::string("x"));
    list_->refreshTableWithSelectedNodeWithoutRestore(bare);
    EXPECT_EQ(nullptr, list_->leafNodeFromFilter());
    EXPECT_TRUE(list_->contactsDisplayViewWithNoAZScrollist()->isHidden());
    // Falling back to the full list posts the notice again, after the one from noFilter.
    EXPECT_EQ(2, backs);
    platform::NotificationCenter::defaultCenter().removeObserverToken(token);
}

// An empty filter result gets a hint that depends on the group: a real group offers to add
// members, while the ungrouped id has its own hint. Only one of the two may be visible at a time.
TEST_F(AllViewTest, EmptyGroupsShowTheirHints) {
    addContacts({"Anna"});
    open();
    auto group = GroupNode::groupNodeForGroupIDAndGroupName(7, "Friends");
    group->setContactIds(std::vector<int32_t>{});
    list_->refreshTableWithSelectedNode(group);
    // An empty id list still counts as a filter, unlike a node that has no id list at all.
    EXPECT_TRUE(list_->loadDataFromFilter());
    EXPECT_EQ(0, table().numberOfSections());
    EXPECT_TRUE(list_->section_index_view()->isHidden());
    EXPECT_EQ("Friends (0)", list_->filterDescriptionLabel()->text());
    EXPECT_FALSE(list_->hintViewGroup()->isHidden());
    EXPECT_TRUE(list_->hintViewUngroup()->isHidden());
    // Anna has a number, but she is outside the filter, so the answer covers only the contacts on
    // display.
    EXPECT_FALSE(list_->havePhoneNumbers());
    EXPECT_EQ(std::optional<std::string>(platform::L("Add members")),
              list_->hintViewGroup()->fav_button()->titleForState(platform::ControlState::Normal));

    auto ungrouped = GroupNode::groupNodeForGroupIDAndGroupName(AllViewController::kUngroupedGroupId, "No group");
    ungrouped->setContactIds(std::vector<int32_t>{});
    list_->refreshTableWithSelectedNode(ungrouped);
    EXPECT_TRUE(list_->hintViewGroup()->isHidden());
    EXPECT_FALSE(list_->hintViewUngroup()->isHidden());

    // Changing the ids of the node does not update the display by itself; the refresh below reads
    // them again and hides the hint, since Anna is now listed.
    ungrouped->setContactIds(std::vector<int32_t>{1});
    list_->refreshTableWithSelectedNode(ungrouped);
    EXPECT_TRUE(list_->hintViewUngroup()->isHidden());
}
