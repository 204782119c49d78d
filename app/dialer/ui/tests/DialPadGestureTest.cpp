// Gestures drawn with injected touches over the rendered dial pad of the dial-pad page:
// what the keys type, what reaches the page, and the call or message that follows.
#include "app/contacts/ContactCacheDataModel.h"
#include "app/contacts/PhoneDataModel.h"
#include "app/contacts/ZVAddressBookWrapper.h"
#include "app/dialer/ui/DialerViewController.h"
#include "app/dialer/ui/tests/PadFixture.h"
#include "app/foundation/UserDefaultsManager.h"
#include "app/gesture/GestureModel.h"
#include "app/gesture/GestureRecognizer.h"
#include "app/gesture/ui/pad/GestureUnRecognizerBar.h"
#include "app/gesture/ui/pad/PhonePadGestureView.h"
#include "app/jobs/schedule/ScheduleTaskManager.h"
#include "app/search/TallisEngine.h"
#include "app/uikit/controls/ZVLabelUIButton.h"
#include "app/uikit/testing/FakeAppContext.h"
#include "platform/addressbook/ABPerson.h"
#include "platform/addressbook/AddressBook.h"
#include "platform/dispatch/Pump.h"
#include "platform/kits/MessageComposers.h"
#include "platform/ui/NavigationController.h"

namespace ab = platform::ab;

namespace {

// A tightening curl, n points, about 170 points across.
GesturePoints curl(int n) {
    // n must be at least 2, because t divides by n - 1.
    GesturePoints points;
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(n - 1);
        // The radius shrinks from 100 to 50 while the angle grows to 4.7 radians, about three
        // quarters of a turn. The stroke starts at (260, 110) and ends near (159, 60).
        const float r = 100 * (1 - 0.5f * t);
        points.push_back({160 + r * std::cos(4.7f * t), 110 + r * std::sin(4.7f * t)});
    }
    return points;
}

// A "Z" over the pad.
GesturePoints zed(int n) {
    GesturePoints points;
    // The four corners make three straight segments: the top bar, the diagonal and the bottom bar.
    const GesturePoint c[] = {{60, 40}, {260, 40}, {60, 190}, {260, 190}};
    for (int i = 0; i < n; ++i) {
        // The whole part of t picks the segment and the fraction is the way along it. With n = 40,
        // i = 13 gives t = 1, so the point is the second corner, (260, 40).
        const float t = 3.0f * static_cast<float>(i) / static_cast<float>(n - 1);
        // The last point has t = 3, which would pick a fourth segment and read past the corners.
        // Holding s at 2 makes f = 1 and lands on the final corner, (260, 190).
        const int s = t >= 3 ? 2 : static_cast<int>(t);
        const float f = t - static_cast<float>(s);
        points.push_back({c[s].x + f * (c[s + 1].x - c[s].x), c[s].y + f * (c[s + 1].y - c[s].y)});
    }
    return points;
}

// The digits of a dialled number (the device sees it in display grouping).
std::string digits(const std::string& number) {
    // Keeps only ASCII digits, so "138-0013 8000" becomes "13800138000"; a leading plus sign is
    // lost as well.
    std::string out;
    for (char c : number)
        if (c >= '0' && c <= '9') out.push_back(c);
    return out;
}

// Starts with one contact and one missed call from a different number, so a test can tell which of
// the two a gesture reached. Tests call open() to store gestures and show the page, then inject
// touches on the pad.
class DialPadGestureTest : public PadTest {
protected:
    void SetUp() override {
        PadTest::SetUp();
        GestureModel::resetForTesting();
        ab::AddressBookDevice::reset();
        // Access is granted before add() below writes the contact to the device's address book.
        ab::AddressBookDevice::setAuthorizationStatus(ab::AuthorizationStatus::Authorized);
        ZVAddressBookWrapper::resetForTesting();
        ScheduleTaskManager::resetSharedForTesting();
        platform::MessageComposer::resetForTesting();
        // The id is kept because stored gesture names contain it, as in callName().
        zhang_ = add("张伟", "13800138000");
        // Its number differs from the contact's, so dialling the first row of the log cannot be
        // mistaken for dialling the contact.
        addRow(0, "15500001111", CallLogDataModel::kMissed, kNow + 10);
        // Stands apart from the dial-pad page, which is put straight into the window; the composer
        // test checks that this controller does the presenting.
        presenter_ = std::make_shared<platform::NavigationController>(std::make_shared<platform::ViewController>());
        appContext_.navigation = presenter_;
    }
    void TearDown() override {
        // The page leaves the window and is released before the queue is drained, so work still
        // pending finishes before the shared state is reset below.
        if (page_ && page_->isViewLoaded()) page_->view()->removeFromSuperview();
        page_.reset();
        ASSERT_TRUE(platform::pumpUntilIdle());
        platform::MessageComposer::resetForTesting();
        ScheduleTaskManager::resetSharedForTesting();
        // The search engine is a shared instance that is not reset here, so the number is taken
        // out by hand. The number, the person id and phone id 1 have to match what add() put in.
        TallisEngine::instance()->deleteNumberToContactContactIDPhoneID("13800138000", zhang_, 1);
        ZVAddressBookWrapper::resetForTesting();
        ab::AddressBookDevice::reset();
        GestureModel::resetForTesting();
        PadTest::TearDown();
    }
    // The page, with gesture dialling on or off and these gestures stored.
    void open(bool gesturesOn, const std::vector<std::pair<std::string, GesturePoints>>& gestures) {
        // The setting and the gesture library are both filled before the page is created, so the
        // page starts with them in place.
        UserDefaultsManager::setBoolValueForKey(gesturesOn, IS_OPEN_GESTURE_RECOGNIZER.name);
        auto library = GestureModel::getShareInstance()->mGestureRecognier();
        // Each gesture gets a single stroke. Its name carries the action, such as "Call_" or
        // "Sms_" followed by the person id and the number, or "Call_First" with neither.
        for (const auto& [name, points] : gestures) {
            auto gesture = Gesture::initWithGesture(name);
            auto stroke = std::make_shared<Strokie>();
            stroke->setPointsArray(points);
            gesture->addStrokieToGesture(stroke);
            ASSERT_TRUE(library->addGesture(gesture));
        }
        model_->loadInitialData();
        page_ = std::make_shared<DialerViewController>();
        auto view = page_->view();
        // Moves the page to the window's left edge, so that injected touches given in window
        // coordinates fall on it.
        auto frame = view->frame();
        frame.origin.x = 0;
        view->setFrame(frame);
        window_->addSubview(view);
        // Touches may be drawn only once the first search has been answered; otherwise its late
        // result could mix with what the gesture does.
        ASSERT_TRUE(platform::pumpUntil([&] { return !page_->hasInitialDataSearch(); }));
    }
    // Puts the same person in three places: the device's address book, the contact cache and the
    // search engine. All three share the id the address book gave.
    int32_t add(const std::string& name, const std::string& number) {
        auto book = ab::AddressBookDevice::outsideBook();
        auto person = ab::Person::create();
        person->setText(ab::kPersonFirstNameProperty, name);
        EXPECT_TRUE(book->addRecord(person));
        EXPECT_TRUE(book->save());
        // Read after the save, and then used as the key for the cache and the engine.
        const int32_t id = person->recordID();
        ContactCacheDataManager::instance()->addItemByID(ContactCacheDataModel::initWithPersonIDFullNameLastUpdatePhone(
            id, name, 0, {std::make_shared<PhoneDataModel>(number)}));
        auto engine = TallisEngine::instance();
        engine->addContactToEngineFullNameHasNumber(id, name, true);
        engine->addNumberToContactWithNumberWithPhoneID(id, number, 1);
        return id;
    }
    std::shared_ptr<PhonePadGestureView> layer() const { return page_->T9_phonePad()->gestureView(); }
    // Draws the points, in the keypad's coordinates, with one finger.
    void draw(const GesturePoints& points) {
        auto pad = layer();
        // A null target view means window coordinates, which is what the injector takes.
        auto screen = [&](GesturePoint p) { return pad->convertPointToView({p.x, p.y}, nullptr); };
        // points must not be empty. For curl(50) this sends one touch down, 49 moves and one touch
        // up, all under one touch id.
        const int id = platform::EventInjector::touchDown(screen(points.front()));
        for (size_t i = 1; i < points.size(); ++i) platform::EventInjector::touchMove(id, screen(points[i]));
        platform::EventInjector::touchUp(id);
    }
    // Depends on zhang_, so it is valid only after SetUp has added the contact.
    std::string callName() const { return "Call_" + std::to_string(zhang_) + "_13800138000"; }

    std::shared_ptr<DialerViewController> page_;
    std::shared_ptr<platform::NavigationController> presenter_;  // the root navigation controller
    FakeAppContext appContext_;
    int32_t zhang_ = 0;
};

TEST_F(DialPadGestureTest, WithGesturesOffADragIsTheKeysOwnBusiness) {
    open(false, {{callName(), curl(40)}});
    // Calls are compared with the count at this moment, so the test does not rely on the list
    // starting empty.
    const size_t calls = dialled().size();
    auto five = key(page_->T9_phonePad(), "5");
    ASSERT_TRUE(five);
    const platform::Point start = centre(*five);
    const int id = platform::EventInjector::touchDown(start);
    // The finger ends 150 points to the right of where it began, a movement that could begin a
    // stroke if gestures were on.
    platform::EventInjector::touchMove(id, {start.x + 150, start.y});
    EXPECT_FALSE(layer()->isGestureMode());
    platform::EventInjector::touchUp(id);
    // The key that took the touch types its digit on release, as without the layer.
    EXPECT_EQ("5", model_->input_number());
    EXPECT_EQ(calls, dialled().size());
    EXPECT_TRUE(page_->gestureUnRecognizerBar()->isHidden());
}

TEST_F(DialPadGestureTest, AStoredCallGestureTypesNoDigitAndCallsItsNumber) {
    // The stored curl has 40 points and the drawn one 50, so a match has to come from the shape
    // and not from comparing equal point lists.
    open(true, {{callName(), curl(40)}});
    const size_t calls = dialled().size();
    draw(curl(50));
    // The number goes into the input, not the digit of the key the stroke began on.
    EXPECT_EQ("13800138000", model_->input_number());
    // The number is in the input as soon as the finger lifts, but the call itself arrives later,
    // hence the wait for a longer list.
    ASSERT_TRUE(platform::pumpUntil([&] { return dialled().size() > calls; }));
    EXPECT_EQ("13800138000", digits(dialled().back()));
    EXPECT_EQ(zhang_, calledPerson());
    EXPECT_FALSE(layer()->isGestureMode());
}

TEST_F(DialPadGestureTest, AStoredMessageGestureOpensTheComposer) {
    // The same curl and contact as in the call test, with only the name's prefix changed, so the
    // prefix alone decides between message and call.
    open(true, {{"Sms_" + std::to_string(zhang_) + "_13800138000", curl(40)}});
    const size_t calls = dialled().size();
    draw(curl(50));
    ASSERT_TRUE(platform::pumpUntil([] { return platform::MessageComposer::presented() != nullptr; }));
    auto composer = platform::MessageComposer::presented();
    EXPECT_EQ(std::vector<std::string>{"13800138000"}, composer->recipients());
    // Presentation goes through the application's navigation controller, not through the dial-pad
    // page.
    EXPECT_EQ(presenter_, composer->presentingPage());
    EXPECT_EQ(calls, dialled().size());
}

TEST_F(DialPadGestureTest, CallFirstDrawnOverTheCallLogCallsItsFirstRow) {
    // The second gesture has another shape and another number, so dialling the contact here would
    // mean the wrong gesture was picked.
    open(true, {{"Call_First", curl(40)}, {callName(), zed(40)}});
    const size_t calls = dialled().size();
    draw(curl(50));
    ASSERT_TRUE(platform::pumpUntil([&] { return dialled().size() > calls; }));
    EXPECT_EQ("15500001111", digits(dialled().back()));
    // This gesture names no number, and the one taken from the log is dialled without passing
    // through the input.
    EXPECT_EQ("", model_->input_number());
}

TEST_F(DialPadGestureTest, AMissShowsThePagesBarWithTheNearestGesture) {
    // Only the "Z" is stored, so the curl has no match, yet the "Z" is still the nearest gesture
    // the bar can offer.
    open(true, {{callName(), zed(40)}});
    draw(curl(50));
    auto bar = page_->gestureUnRecognizerBar();
    ASSERT_FALSE(bar->isHidden());
    EXPECT_EQ(callName(), bar->keyName());
    EXPECT_EQ("", model_->input_number());
    // After a miss the pad stays in gesture mode while the bar is up; running the offered gesture
    // ends the mode and hides the bar.
    EXPECT_TRUE(layer()->isGestureMode());
    // The bar runs the nearest gesture on the dial pad.
    const size_t calls = dialled().size();
    // Fires the button's action directly, so the test depends neither on where the bar is laid out
    // nor on what covers it.
    bar->gestureBtn()->sendActionsForControlEvents(platform::ControlEvents::TouchUpInside);
    ASSERT_TRUE(platform::pumpUntil([&] { return dialled().size() > calls; }));
    EXPECT_EQ("13800138000", digits(dialled().back()));
    EXPECT_TRUE(bar->isHidden());
    EXPECT_FALSE(layer()->isGestureMode());
}

}  // namespace
