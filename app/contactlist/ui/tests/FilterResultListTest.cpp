// The filtered contact list: the node's contacts in its order, the open row, the photo-area
// button and the taps that leave the mode before opening anything.
#include <gtest/gtest.h>
#include "app/uikit/testing/FakeAppContext.h"

#include <memory>
#include <string>
#include <vector>

#include "app/contactlist/ui/ContactItemCell.h"
#include "app/contactlist/ui/FilterContactResultListView.h"
#include "app/contactlist/LeafNode.h"
#include "app/contactpage/ui/ContactInfoManager.h"
#include "app/contacts/ContactCacheDataManager.h"
#include "app/contacts/ContactCacheDataModel.h"
#include "app/contacts/PhoneDataModel.h"
#include "app/contacts/tests/ContactFixture.h"
#include "app/dialer/ui/operation/LongGestureController.h"
#include "app/uikit/ZuviDialerAppDelegate.h"
#include "platform/ui/Application.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

// Drives FilterContactResultListView inside a real window and navigation stack, so that injected
// taps and pans have views to land on. SetUp fills the contact cache with persons 1 to 30 before
// the list is made, and show() hands the list a leaf node of ids. cellAt(), point() and wholeRow()
// turn row numbers into cells and touch positions, and settle() lets a gesture finish before its
// result is checked. Whether a contact was opened is read from the shared ContactInfoManager, so
// TearDown resets it.
class FilterResultListTest : public ContactTest {
public:
    FakeAppContext appContext_;

protected:
    void SetUp() override {
        ContactTest::SetUp();
        platform::Clock::install(std::make_shared<platform::FakeClock>(1'700'000'000.0));
        ContactCacheDataManager::resetForTesting();
        DataBaseModel::instance();
        // Thirty rows of 56 points make 1680, far more than the list's 454, so the tests can
        // scroll.
        for (int32_t id = 1; id <= 30; ++id) {
            ContactCacheDataModel::Phones phones{
                std::make_shared<PhoneDataModel>("1390000" + std::to_string(1000 + id))};
            ContactCacheDataManager::instance()->addItemByID(
                ContactCacheDataModel::initWithPersonIDFullNameLastUpdatePhone(id, "Person " + std::to_string(id), 0,
                                                                               phones));
        }
        window_ = std::make_shared<platform::Window>(platform::Screen::mainScreen().bounds());
        window_->makeKeyAndVisible();
        root_ = std::make_shared<platform::ViewController>();
        nav_ = std::make_shared<platform::NavigationController>(root_);
        auto app = std::make_shared<ZuviDialerAppDelegate>();
        appContext_.navigation = nav_;
        platform::Application::sharedApplication().setDelegate(app);
        window_->setRootViewController(nav_);
        list_ = FilterContactResultListView::initWithFrame({0, 64, 320, 454});
        root_->view()->addSubview(list_);
    }
    void TearDown() override {
        list_.reset();
        ContactInfoManager::instance()->resetForTesting();
        window_->setRootViewController(nullptr);
        window_.reset();
        nav_.reset();
        root_.reset();
        platform::Application::sharedApplication().resetForTesting();
        ContactCacheDataManager::resetForTesting();
        ContactTest::TearDown();
    }
    // The list takes nodes, not ids, so each call wraps its ids in a new leaf. Laying out at once
    // lets callers read cells and row rects straight away.
    void show(std::vector<int32_t> ids) {
        auto node = std::make_shared<LeafNodeWithContactIds>(std::string("Recently added"));
        node->setContactIds(std::move(ids));
        list_->refreshTableWithSelectedNode(node);
        table().layoutIfNeeded();
    }
    platform::TableView& table() { return *list_->m_tableview(); }
    std::shared_ptr<ContactItemCell> cellAt(int row) {
        return std::dynamic_pointer_cast<ContactItemCell>(table().cellForRowAtIndexPath({0, row}));
    }
    // Adding 25 to the row's top stays in its upper 56 points even when the row is open at 112.
    // The tests pass x 25 for the photo button and 200 for the row itself.
    platform::Point point(int row, double x) {
        auto r = table().rectForRowAtIndexPath({0, row});
        return table().convertPointToView({x, r.origin.y + 25}, nullptr);
    }
    // The first visible row may be cut off at the top after a scroll, so the next one is used. At
    // offset 100 the first is row 1 (56 to 112) and this gives 2. The table must show at least one
    // row.
    int wholeRow() { return table().indexPathsForVisibleRows().front().row + 1; }
    // A failed ASSERT here leaves only this helper; the calling test goes on.
    void settle() {
        platform::EventInjector::advanceClock(1);
        ASSERT_TRUE(platform::pumpUntilIdle());
    }
    bool open() { return list_->longGestureController()->inLongGestureMode(); }

    std::shared_ptr<platform::Window> window_;
    std::shared_ptr<platform::ViewController> root_;
    std::shared_ptr<platform::NavigationController> nav_;
    std::shared_ptr<FilterContactResultListView> list_;
};

TEST_F(FilterResultListTest, ListsTheNodesContactsInItsOrderAndStartsAtTheTop) {
    EXPECT_EQ(3, list_->longGestureController()->supportedType());
    EXPECT_EQ(platform::TableViewCellSeparatorStyle::None, table().separatorStyle());
    show({3, 1, 2, 77});  // 77 is no longer cached
    ASSERT_EQ(4, table().numberOfRowsInSection(0));
    EXPECT_EQ(1, table().numberOfSections());
    // The id without a cached contact keeps its row, but its cell has no person, written here as
    // 0.
    const std::vector<int32_t> shown{3, 1, 2, 0};
    for (int row = 0; row < 4; ++row) {
        auto cell = cellAt(row);
        ASSERT_TRUE(cell) << row;
        EXPECT_EQ(shown[row], cell->personData() ? cell->personData()->personID : 0) << row;
        EXPECT_DOUBLE_EQ(56, table().rectForRowAtIndexPath({0, row}).size.height);
    }
    list_->refreshTableWithSelectedNode(nullptr);  // not a leaf with ids: nothing changes
    EXPECT_EQ(4, table().numberOfRowsInSection(0));

    show({});
    EXPECT_EQ(0, table().numberOfRowsInSection(0));
    std::vector<int32_t> all;
    for (int32_t id = 1; id <= 30; ++id) all.push_back(id);
    show(all);
    table().setContentOffset({0, 500});
    show(all);  // each node starts at its first row
    EXPECT_DOUBLE_EQ(0, table().contentOffset().y);
}

TEST_F(FilterResultListTest, PhotoAreaOpensTheStripAndTapsCloseItFirst) {
    std::vector<int32_t> all;
    for (int32_t id = 1; id <= 30; ++id) all.push_back(id);
    show(all);
    const auto visible = table().indexPathsForVisibleRows();
    // The 454 points hold rows 0 to 7 whole and 6 points of row 8, so this picks row 7, at 392 to
    // 448. Opened, it would end at 504, past the edge, so the list has to scroll to show it.
    const int last = visible[visible.size() - 2].row;
    platform::EventInjector::tap(point(last, 25));
    settle();
    ASSERT_TRUE(open());
    const auto rect = table().rectForRowAtIndexPath({0, last});
    EXPECT_DOUBLE_EQ(112, rect.size.height);
    EXPECT_LE(rect.origin.y + rect.size.height, table().contentOffset().y + table().bounds().size.height + 0.5);
    EXPECT_EQ(cellAt(last), list_->longModeCell());
    EXPECT_EQ(0, ContactInfoManager::instance()->getPersonId());  // the button is not a row tap

    auto& opener = *ContactInfoManager::instance();
    platform::EventInjector::tap(point(wholeRow(), 200));  // closes, opens no page
    settle();
    EXPECT_FALSE(open());
    EXPECT_EQ(0, opener.getPersonId());

    platform::EventInjector::tap(point(wholeRow(), 25));
    settle();
    ASSERT_TRUE(open());
    auto from = point(wholeRow() + 1, 200);
    platform::EventInjector::pan(from, {from.x, from.y - 80});
    settle();
    EXPECT_FALSE(open());

    // The pan moved the rows, so the row is worked out again. Outside the mode the same kind of
    // tap opens the contact.
    const int row = wholeRow();
    platform::EventInjector::tap(point(row, 200));
    settle();
    EXPECT_EQ(all[static_cast<size_t>(row)], opener.getPersonId());
}
