// The product-user page: its title and sections from the directory, the new users first
// and gone after the next load, the index bar's jumps, the loading picture, the rows in
// and out of the long-press mode, the invitation sheet and the group commands' sheet.
#include <gtest/gtest.h>
#include "app/uikit/testing/FakeAppContext.h"

#include <memory>
#include <string>
#include <vector>

#include "app/account/ui/share/VoipShareAllView.h"
#include "app/contactlist/ui/AllViewController.h"
#include "app/contactlist/ui/ContactItemCell.h"
#include "app/contactlist/ui/ContactZuviViewController.h"
#include "app/contactlist/ui/SelectViewController.h"
#include "app/contactpage/ui/ContactInfoManager.h"
#include "app/contacts/ContactCacheDataManager.h"
#include "app/contacts/ContactCacheChangeCommand.h"
#include "app/contacts/ContactCacheDataModel.h"
#include "app/contacts/NotiPersonChangeData.h"
#include "app/contacts/ContactModelNew.h"
#include "app/contacts/PhoneDataModel.h"
#include "app/contacts/tests/ContactFixture.h"
#include "app/dialer/ui/operation/LongGestureController.h"
#include "app/uikit/ZuviDialerAppDelegate.h"
#include "app/uikit/controls/ClearView.h"
#include "app/uikit/controls/ZVHeaderButton.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "app/voip/ZuviMembersManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace {

// Runs the product-user page against the real contact cache and members directory. mobile() makes
// the number that links the two: id 1 gives 13910000001, which person() caches and, for a product
// user, also enters in the directory. open() pushes the page and waits for its first load, which
// uses up the directory's list of new users, so the number of loads before a check decides whether
// the new section is there. Some tests skip the load and give applyLoad() a Snapshot, to reach
// states that are hard to get otherwise.
std::string mobile(int32_t id) { return "139" + std::to_string(10000000 + id); }

}  // namespace

class ProductUsersPageTest : public ContactTest {
public:
    FakeAppContext appContext_;

protected:
    void SetUp() override {
        ContactTest::SetUp();
        platform::Clock::install(std::make_shared<platform::FakeClock>(1'700'000'000.0));
        // The screen size must be fixed before the window takes its bounds, since the invitation
        // sheet is later compared with 320 by 568.
        platform::Device::setScreen({320, 568, 2});
        ContactCacheDataManager::resetForTesting();
        DataBaseModel::instance();
        // The switch is stored before init() runs, so it is already on when the directory starts.
        UserDefaultsManager::setBoolValueForKey(true, "IS_VOIP_ON");
        // The directory is shared by the whole process, so users entered by an earlier test are
        // dropped before it starts again.
        ZuviMembersManager::resetForTesting();
        ZuviMembersManager::init();
        window_ = std::make_shared<platform::Window>(platform::Screen::mainScreen().bounds());
        window_->makeKeyAndVisible();
        root_ = std::make_shared<platform::ViewController>();
        nav_ = std::make_shared<platform::NavigationController>(root_);
        auto app = std::make_shared<ZuviDialerAppDelegate>();
        appContext_.navigation = nav_;
        platform::Application::sharedApplication().setDelegate(app);
        window_->setRootViewController(nav_);
    }
    void TearDown() override {
        // Loads still on their way may use the page and the caches, so they finish before any of
        // these are released.
        ASSERT_TRUE(platform::pumpUntilIdle());
        page_.reset();
        list_.reset();
        ContactInfoManager::instance()->resetForTesting();
        window_->setRootViewController(nullptr);
        window_.reset();
        nav_.reset();
        root_.reset();
        platform::Application::sharedApplication().resetForTesting();
        ZuviMembersManager::resetForTesting();
        ContactCacheDataManager::resetForTesting();
        ContactTest::TearDown();
    }
    // A cached contact with one mobile number; a product user unless told otherwise, then
    // also a new one.
    static void person(int32_t id, const std::string& name, bool user = true) {
        ContactCacheDataModel::Phones phones{std::make_shared<PhoneDataModel>(mobile(id))};
        ContactCacheDataManager::instance()->addItemByID(
            ContactCacheDataModel::initWithPersonIDFullNameLastUpdatePhone(id, name, 0, phones));
        // A person who is not a product user is cached only; the directory never hears of the
        // number.
        if (!user) return;
        EXPECT_TRUE(ZuviMembersManager::insertNumberAndIfFennickUserAndIfRefreshNow(mobile(id), true, true));
        EXPECT_TRUE(platform::pumpUntilIdle());  // the directory rebuilds its lists on the main queue
    }
    static void settle() {
        platform::EventInjector::advanceClock(1);
        ASSERT_TRUE(platform::pumpUntilIdle());
    }
    // The first settle() lets the directory finish its lists before the page reads them; the
    // second lets the page's own load land.
    void open() {
        settle();
        page_ = std::make_shared<ContactZuviViewController>();
        nav_->pushViewController(page_, false);
        settle();
        table().layoutIfNeeded();
    }
    platform::TableView& table() { return *page_->tableView(); }
    std::vector<std::string> sectionTitles() {
        std::vector<std::string> out;
        for (int s = 0; s < table().numberOfSections(); ++s) {
            // The header is asked from the page and not from the table, so sections scrolled out
            // of sight are read as well. The title label must be the header's first subview.
            auto header = page_->viewForHeaderInSection(table(), s);
            out.push_back(std::dynamic_pointer_cast<platform::Label>(header->subviews().front())->text());
        }
        return out;
    }
    // Needs at least one visible row, because front() on an empty list is undefined.
    int firstVisibleSection() { return table().indexPathsForVisibleRows().front().section; }
    bool inMode() { return page_->longGestureController()->inLongGestureMode(); }

    std::shared_ptr<platform::Window> window_;
    std::shared_ptr<platform::ViewController> root_;
    std::shared_ptr<platform::NavigationController> nav_;
    std::shared_ptr<ContactZuviViewController> page_;
    std::shared_ptr<AllViewController> list_;
};

TEST_F(ProductUsersPageTest, NoUsersGiveAnEmptyListWithoutIndexBar) {
    // Alan is in the contacts but not in the directory, so the count stays at 0.
    person(1, "Alan", false);
    open();
    EXPECT_EQ("Zuvi好友(0)", page_->titleLabel()->text());
    EXPECT_EQ(0, table().numberOfSections());
    EXPECT_TRUE(page_->section_index_view()->isHidden());
    // Jumps on an empty list do nothing.
    page_->beginNavigateSection("A");
    EXPECT_EQ("", page_->clear_view()->key());
}

TEST_F(ProductUsersPageTest, NewUsersComeFirstAndAreGoneAfterTheNextLoad) {
    person(1, "Alan");
    person(2, "Carl");
    person(3, "Cleo");
    open();
    EXPECT_EQ("Zuvi好友(3)", page_->titleLabel()->text());
    // Each new user is listed twice, in the new section and under a letter, but the page title
    // counts persons: 3 and not 6. Carl and Cleo share the letter C.
    EXPECT_EQ((std::vector<std::string>{"新增好友(3)", "A", "C"}), sectionTitles());
    auto header = page_->viewForHeaderInSection(table(), 0);
    const auto newColour = ZVDialerResourceManager::getColorForStyle("contact_zuvier_new_header_color");
    ASSERT_TRUE(newColour);
    EXPECT_EQ(*newColour, std::dynamic_pointer_cast<platform::Label>(header->subviews()[0])->textColor());
    EXPECT_EQ(*newColour, header->subviews()[1]->backgroundColor());
    // An ordinary header must use another colour, or the two checks above would hold for every
    // section.
    EXPECT_NE(*newColour, page_->viewForHeaderInSection(table(), 1)->subviews()[1]->backgroundColor());
    EXPECT_FALSE(page_->section_index_view()->isHidden());
    // The load emptied the directory's new list: the next load has no such section...
    page_->viewWillAppear(false);
    settle();
    EXPECT_EQ((std::vector<std::string>{"A", "C"}), sectionTitles());
    // ...unless new users were found meanwhile.
    person(4, "Bea");
    page_->viewWillAppear(false);
    settle();
    // Only Bea is new since the last load, so the new section counts 1 while the page title counts
    // all four.
    EXPECT_EQ((std::vector<std::string>{"新增好友(1)", "A", "B", "C"}), sectionTitles());
    EXPECT_EQ("Zuvi好友(4)", page_->titleLabel()->text());
}

TEST_F(ProductUsersPageTest, IndexKeysJumpToTheirLetterPastTheNewSection) {
    // Eight Alans and twelve Carls are all new, so the new section alone has 20 rows of 56 points,
    // 1120 in all, more than the screen. The C rows take 672, so that section can reach the top as
    // well.
    for (int32_t id = 1; id <= 20; ++id) person(id, (id <= 8 ? "Alan " : "Carl ") + std::to_string(id));
    open();
    // The key of the new section carries no count; the number is added only in its header title.
    ASSERT_EQ((std::vector<std::string>{"新增好友", "A", "C"}), page_->keyArray());
    struct Case {
        const char* key;
        int section;
        const char* shown;
    };
    // B has no section and falls back to A before it. The heart leads to the first letter and not
    // to the new section above it.
    for (const Case& c : {Case{"A", 1, "A"}, Case{"B", 1, "A"}, Case{"♡", 1, "A"}, Case{"C", 2, "C"}}) {
        SCOPED_TRACE(c.key);
        // Each case starts from the top, so a jump that does nothing cannot pass on the position
        // left by the case before.
        table().setContentOffset({0, 0});
        page_->addClearView();
        page_->beginNavigateSection(c.key);
        table().layoutIfNeeded();
        EXPECT_EQ(c.section, firstVisibleSection());
        EXPECT_EQ(c.shown, page_->clear_view()->key());
        EXPECT_TRUE(page_->clear_view()->superview());
        page_->endNavigateSection();
        EXPECT_FALSE(page_->clear_view()->superview());
    }
    // The overlay's top follows the finger.
    page_->move(123.0);
    EXPECT_EQ(123, page_->clear_view()->frame().origin.y);
}

TEST_F(ProductUsersPageTest, NewUsersAloneHideTheIndexBar) {
    person(1, "Alan");
    open();
    // A load lists a new user under a letter too, so a snapshot with the new section alone is
    // built by hand.
    ContactZuviViewController::Snapshot onlyNew;
    onlyNew.keys = {ContactZuviViewController::kNewFriendsKey};
    onlyNew.sections[ContactZuviViewController::kNewFriendsKey] = {
        ContactCacheDataManager::instance()->contactCacheItem(1)};
    page_->applyLoad(onlyNew);
    EXPECT_EQ(1, table().numberOfSections());
    EXPECT_TRUE(page_->section_index_view()->isHidden());
    // The long-press mode gives the bar back only where there are letters to jump to.
    page_->showOperView("0:0");
    ASSERT_TRUE(inMode());
    page_->longGestureController()->exitLongGestureMode();
    EXPECT_TRUE(page_->section_index_view()->isHidden());
}

TEST_F(ProductUsersPageTest, TheLoadingPictureSpinsUntilTheLoadLands) {
    person(1, "Alan");
    open();
    EXPECT_TRUE(page_->loadingView()->isHidden());
    EXPECT_TRUE(page_->loadingDissy()->animationKeys().empty());
    page_->viewWillAppear(false);
    // Checked before anything is pumped: the picture is there as soon as the load starts.
    EXPECT_FALSE(page_->loadingView()->isHidden());
    const auto* spin = page_->loadingDissy()->animationForKey("rotationAnimation");
    ASSERT_TRUE(spin);
    EXPECT_EQ("transform.rotation.z", spin->keyPath);
    EXPECT_EQ(1.0, spin->duration);
    EXPECT_EQ(platform::LayerAnimation::kRepeatForever, spin->repeatCount);
    // 6.2831855 is two pi as a float, one full turn, so with a duration of 1.0 the picture turns
    // once a second. Both sides are compared as floats because the value is rounded to that
    // precision.
    EXPECT_FLOAT_EQ(6.2831855f, static_cast<float>(spin->toValue));
    settle();
    EXPECT_TRUE(page_->loadingView()->isHidden());
    // The animation has to be removed as well; hiding the view alone would leave it attached.
    EXPECT_FALSE(page_->loadingDissy()->animationForKey("rotationAnimation"));
    // A contact change reloads without the picture.
    person(2, "Bea");
    platform::Value::Dictionary info;
    info[KEY_PERSON_CHANGED] =
        platform::Value(std::shared_ptr<platform::Record>(NotiPersonChangeData::initWithPersonIdChangeType(2, 0)));
    platform::NotificationCenter::defaultCenter().post(N_PERSON_DATA_CHANGED, nullptr, platform::Value(info));
    // Looked at right after the post and again once the load has landed, so a picture shown only
    // in between would be noticed.
    EXPECT_TRUE(page_->loadingView()->isHidden());
    settle();
    EXPECT_TRUE(page_->loadingView()->isHidden());
    EXPECT_EQ((std::vector<std::string>{"新增好友(1)", "A", "B"}), sectionTitles());
}

TEST_F(ProductUsersPageTest, OverlappingLoadsLeaveTheNewerSnapshot) {
    person(1, "Alan");
    open();
    // The first load may read the directory before or after the change; the second reads
    // it after, and its snapshot is the one left.
    page_->getDefaultValue();
    person(2, "Bea", false);
    // Entered by hand without an immediate refresh, because person() would pump the queue for a
    // product user and let the first load land before the second starts.
    EXPECT_TRUE(ZuviMembersManager::insertNumberAndIfFennickUserAndIfRefreshNow(mobile(2), true, false));
    ZuviMembersManager::notifyListeners();
    page_->getDefaultValue();
    settle();
    EXPECT_EQ("Zuvi好友(2)", page_->titleLabel()->text());
    const auto& keys = page_->keyArray();
    EXPECT_EQ("B", keys.back());
    // One row under A and one under B. The new section would stand before them and is left out of
    // the sum, as it depends on which load read the new users first.
    EXPECT_EQ(2, table().numberOfRowsInSection(table().numberOfSections() - 2) +
                     table().numberOfRowsInSection(table().numberOfSections() - 1));
}

TEST_F(ProductUsersPageTest, ALoadRefreshesTheAllContactsListOnTheMainThread) {
    person(1, "Alan");
    list_ = std::make_shared<AllViewController>();
    root_->addChildViewController(list_);
    root_->view()->addSubview(list_->view());
    ContactModelNew::getSharedContactModel()->buildAZtoAllContacts();
    list_->refreshView();
    settle();
    // There must be no Z yet, so that the one found at the end can only come from the page's load.
    ASSERT_EQ(0u, std::count(list_->allContactKeys().begin(), list_->allContactKeys().end(), "Z"));
    // A contact the list has not heard of; the page's load tells the list (from its worker).
    ContactCacheDataModel::Phones phones{std::make_shared<PhoneDataModel>(mobile(9))};
    ContactCacheDataManager::instance()->addItemByID(
        ContactCacheDataModel::initWithPersonIDFullNameLastUpdatePhone(9, "Zoe", 0, phones));
    open();
    EXPECT_EQ(1, std::count(list_->allContactKeys().begin(), list_->allContactKeys().end(), "Z"));
}

TEST_F(ProductUsersPageTest, RowsOpenTheirContactAndTheModeTakesTapsFirst) {
    person(1, "Alan");
    person(2, "Bea");
    open();
    // A second load drops the new section, so section 0 is A and section 1 is B in the steps
    // below.
    page_->viewWillAppear(false);
    settle();
    ASSERT_EQ((std::vector<std::string>{"A", "B"}), page_->keyArray());
    auto cellAt = [this](int section) {
        return std::dynamic_pointer_cast<ContactItemCell>(table().cellForRowAtIndexPath({section, 0}));
    };
    page_->clickCell(*cellAt(1));
    EXPECT_EQ(2, ContactInfoManager::instance()->getPersonId());
    // The click opened a contact on the same navigation stack, so the stack is cleared and this
    // page pushed again.
    nav_->popToRootViewController(false);
    nav_->pushViewController(page_, false);
    settle();
    // Back to 0, so that any other id later on means a contact was opened.
    ContactInfoManager::instance()->resetForTesting();
    // A row whose person id is 0 or less opens nothing.
    ContactZuviViewController::Snapshot odd;
    odd.keys = {"A"};
    odd.sections["A"] = {ContactCacheDataModel::initWithPersonIDFullNameLastUpdatePhone(0, "Anon", 0, {})};
    page_->applyLoad(odd);
    table().layoutIfNeeded();
    page_->clickCell(*cellAt(0));
    EXPECT_EQ(0, ContactInfoManager::instance()->getPersonId());
    // In the mode the open row is 112 high and a tap on a row only leaves the mode.
    page_->viewWillAppear(false);
    settle();
    // The text is section and row, so "1:0" opens Bea's row.
    page_->showOperView("1:0");
    ASSERT_TRUE(inMode());
    // The open row takes twice the usual 56 points; the others keep their height.
    EXPECT_EQ(112, page_->heightForRowAtIndexPath(table(), {1, 0}));
    EXPECT_EQ(56, page_->heightForRowAtIndexPath(table(), {0, 0}));
    EXPECT_TRUE(page_->section_index_view()->isHidden());
    table().layoutIfNeeded();
    const auto row = table().rectForRowAtIndexPath({0, 0});
    platform::EventInjector::tap(table().convertPointToView({200, row.origin.y + 25}, nullptr));
    settle();
    EXPECT_FALSE(inMode());
    EXPECT_EQ(0, ContactInfoManager::instance()->getPersonId());
    EXPECT_FALSE(page_->section_index_view()->isHidden());
}

TEST_F(ProductUsersPageTest, InviteLeavesTheModeAndSharesFromThePage) {
    person(1, "Alan");
    open();
    page_->showOperView("0:0");
    ASSERT_TRUE(inMode());
    page_->inviteButton()->sendActionsForControlEvents(platform::ControlEvents::TouchUpInside);
    EXPECT_FALSE(inMode());
    // The invitation sheet is added to the page's own view as its last subview, so it lies above
    // everything else there.
    auto sheet = std::dynamic_pointer_cast<VoipShareAllView>(page_->view()->subviews().back());
    ASSERT_TRUE(sheet);
    EXPECT_EQ("zuvi_contact", sheet->fromWhere().value_or(""));
    EXPECT_EQ((platform::Rect{0, 0, 320, 568}), sheet->frame());
}

TEST_F(ProductUsersPageTest, TheSheetOffersTheProductUsersCommands) {
    person(1, "Alan");
    open();
    page_->onClickOperateButton();
    EXPECT_TRUE(page_->operation_button()->isSelected());
    EXPECT_EQ(page_->view().get(), page_->pullDownSheet()->superview().get());
    std::vector<std::string> titles;
    // Only buttons are collected, in the order they were added. That order is also the index used
    // below: 0 is "Send SMS", 1 is "Delete contacts", and 2 is the first past the end.
    for (const auto& v : page_->pullDownSheet()->subviews())
        if (auto item = std::dynamic_pointer_cast<platform::Button>(v))
            titles.push_back(item->titleForState(platform::ControlState::Normal).value_or(""));
    EXPECT_EQ((std::vector<std::string>{"Send SMS", "Delete contacts"}), titles);
    // An index past the list runs nothing; the sheet stays until removed.
    const size_t pages = nav_->viewControllers().size();
    page_->doClickOnPullDownSheet(2);
    page_->doClickOnPullDownSheet(-1);
    // A page pushed late would be missed without this wait, so the stack is counted only after it.
    settle();
    EXPECT_EQ(pages, nav_->viewControllers().size());
    // "Send SMS" picks among the product users.
    page_->doClickOnPullDownSheet(0);
    settle();
    EXPECT_TRUE(std::dynamic_pointer_cast<SelectViewController>(nav_->viewControllers().back()));
    // Choosing a command does not close the sheet. removePullDownSheet() does that, and it also
    // clears the button's selected state.
    EXPECT_TRUE(page_->pullDownSheet()->superview());
    page_->removePullDownSheet();
    EXPECT_FALSE(page_->operation_button()->isSelected());
    EXPECT_FALSE(page_->pullDownSheet()->superview());
}
