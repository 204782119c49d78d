// The favourite person pop-up: the card's geometry by numbers and screen, its rows, the
// taps that close it or not, the call's source, the detail request and the removal.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/contactlist/ui/OperationScrollView.h"
#include "app/contacts/FavoriteDataModel.h"
#include "app/contacts/Favorites.h"
#include "app/contacts/tests/ContactFixture.h"
#include "app/calling/ui/call/ZVCallActionController.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

// Builds the favourites pop-up for a person with a chosen count of phone numbers and checks its
// size, its closing and its actions. Each test calls open(), which stores the person, wraps the id
// and name in a favourite model and puts the pop-up on a new key window. The tests then tap or
// call the pop-up and read shown(), which works after a close because popup_ still holds the view.
class FavoritePopupTest : public ContactTest {
protected:
    void SetUp() override {
        ContactTest::SetUp();
        platform::Clock::install(std::make_shared<platform::FakeClock>(1'700'000'000.0));
        DataBaseModel::instance();
    }
    void TearDown() override {
        // The list of visible alerts is not tied to this fixture, so an alert left open would be
        // counted by a later test that expects exactly one.
        for (auto& alert : platform::AlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
        popup_.reset();
        window_.reset();
        ContactTest::TearDown();
    }
    // A person with n numbers, shown in a pop-up on a window of the current screen.
    void open(int numbers, const std::string& name = "Zhang Wei") {
        Entries phones;
        // Counting from 1000 keeps each number distinct and eleven digits long: 13900001000,
        // 13900001001 and so on. Zero leaves the person without phones.
        for (int i = 0; i < numbers; ++i)
            phones.push_back(
                {std::string(platform::ab::kPhoneMobileLabel), platform::Value("1390000" + std::to_string(1000 + i))});
        id_ = addNamed(name, phones);
        auto favorite = std::make_shared<FavoriteDataModel>();
        favorite->setPersonID(id_);
        favorite->setPersonName(name);
        // The window takes its size from the screen at this moment, so a test that changes the
        // screen has to do it before open().
        window_ = std::make_shared<platform::Window>(platform::Screen::mainScreen().bounds());
        window_->makeKeyAndVisible();
        popup_ = OperationScrollView::initWithPersonID(favorite);
        window_->addSubview(popup_);
    }
    bool shown() const { return popup_->superview() != nullptr; }

    int32_t id_ = 0;
    std::shared_ptr<platform::Window> window_;
    std::shared_ptr<OperationScrollView> popup_;
};

TEST_F(FavoritePopupTest, CardSizeFollowsNumbersAndScreen) {
    struct Case {
        double w, h;
        int numbers;
        platform::Rect card;
    };
    // Card height is 120 plus 56 a row, with at most three rows counted, and the card is centred
    // vertically. One number on 568 gives 176 and y (568 - 176) / 2 = 196; five give 120 + 168 =
    // 288 and y 140.
    for (const Case& c : {Case{320, 568, 1, {20, 196, 280, 176}}, Case{320, 568, 3, {20, 140, 280, 288}},
                          Case{320, 568, 5, {20, 140, 280, 288}}, Case{375, 667, 1, {30, 245.5, 315, 176}},
                          Case{320, 568, 0, {20, 224, 280, 120}}}) {
        SCOPED_TRACE(std::to_string(c.numbers) + " on " + std::to_string(c.h));
        platform::Device::setScreen({c.w, c.h, 2});
        open(c.numbers);
        EXPECT_EQ(c.card, popup_->contentView()->frame());
        EXPECT_EQ(c.numbers < 4 ? c.numbers * 56 : 168, popup_->allCellHeight());
        popup_->numberList()->reloadData();
        // The cap applies to the height alone: five numbers still make five rows.
        EXPECT_EQ(c.numbers, popup_->numberList()->numberOfRowsInSection(0));
    }
}

TEST_F(FavoritePopupTest, TapsOutsideCloseAndTheCardsButtonsAct) {
    open(2, "");
    platform::EventInjector::tap({160, 20});  // the dimmed area
    EXPECT_TRUE(platform::pumpUntilIdle());
    EXPECT_FALSE(shown());

    // The call button of the first number: logged from the favourites, the card closes.
    ZVCallActionController::logCallFromSource("elsewhere");
    open(1);
    window_->layoutIfNeeded();
    const auto card = popup_->contentView()->frame();
    // The single row fills the card from 120 down to 176, so 28 further is its middle.
    platform::EventInjector::tap({card.origin.x + 100, card.origin.y + 120 + 28});
    EXPECT_TRUE(platform::pumpUntilIdle());
    // Another source was logged before the tap, so this value can only come from the call just
    // made.
    EXPECT_EQ("Favor", ZVCallActionController::currentCallSource());
    EXPECT_FALSE(shown());

    // Details: the person's id is asked for, the card closes.
    open(1);
    std::vector<int64_t> asked;
    platform::NotificationCenter::defaultCenter().addObserver(
        this, N_FAV_TO_PERSON_DETAIL, nullptr, [&](const platform::Notification& n) {
            asked.push_back(n.userInfo.dictionaryValue().at(KEY_FAV_PERSON_ID).intValue());
        });
    // The observer is removed right after this call, so the request has to be posted before
    // viewDetail() returns.
    popup_->viewDetail();
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    EXPECT_EQ((std::vector<int64_t>{id_}), asked);
    EXPECT_FALSE(shown());
}

TEST_F(FavoritePopupTest, RemovalAsksFirst) {
    open(1);
    ASSERT_TRUE(Favorites::addFavoriteByRecordId(id_));
    popup_->removeOutFavorite();
    ASSERT_EQ(1u, platform::AlertView::visibleAlerts().size());
    // Calling the handler directly leaves the alert itself on screen, which is why the same alert
    // can serve for the second answer below.
    popup_->alertViewClickedButtonAtIndex(*platform::AlertView::visibleAlerts().front(), 0);  // Cancel
    EXPECT_TRUE(shown());
    EXPECT_TRUE(Favorites::isExistFavorite(id_));
    popup_->alertViewClickedButtonAtIndex(*platform::AlertView::visibleAlerts().front(), 1);  // Ok
    EXPECT_FALSE(shown());
    EXPECT_FALSE(Favorites::isExistFavorite(id_));
}
