// The gesture pages: editor and demo, the two pickers, the settings page and its grid.
#include <gtest/gtest.h>
#include "app/uikit/testing/FakeAppContext.h"

#include <cerrno>

#include "platform/foundation/Files.h"
#include "platform/foundation/testing/FileFaults.h"

#include <algorithm>
#include <filesystem>

#include "app/contacts/ContactCacheDataModel.h"
#include "app/contactlist/ui/SelectSearchResultView.h"
#include "app/dialer/PhonePadModel.h"
#include "app/foundation/UserDefaultsManager.h"
#include "app/gesture/GestureUtility.h"
#include "app/gesture/ui/pages/GestureActionPickerViewController.h"
#include "app/gesture/ui/pages/GestureEditViewController.h"
#include "app/gesture/ui/pages/GesturePageNotifications.h"
#include "app/gesture/ui/pages/GesturePersonPickerViewController.h"
#include "app/gesture/ui/pages/GestureSelectCell.h"
#include "app/gesture/ui/pages/GestureSettingsViewController.h"
#include "app/gesture/ui/pages/GestureSinglePageView.h"
#include "app/gesture/tests/GestureLibraryFixture.h"
#include "app/numbers/SearchResultModel.h"
#include "app/search/SearchItemModel.h"
#include "app/uikit/ZuviDialerAppDelegate.h"
#include "app/uikit/controls/ZVHeaderButton.h"
#include "app/uikit/controls/ZVPageController.h"
#include "app/uikit/controls/ZVUISearchBar.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ButtonPanel.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ShapeLayer.h"
#include "platform/ui/Switch.h"
#include "platform/ui/Window.h"

using gesture_test::curl;
using gesture_test::oneStroke;
using gesture_test::zed;
using platform::EventInjector;
using platform::NotificationCenter;

namespace {

// A shape moved onto the board (the board is 220 high).
GesturePoints onBoard(GesturePoints points) {
    // The curl and zed shapes are built around the origin, so adding 160 and 110 moves them to the
    // board. 110 is half of its height of 220.
    for (auto& p : points) {
        p.x += 160;
        p.y += 110;
    }
    return points;
}

// A "V" on the board, unlike a curl or a zed.
GesturePoints vee(int n) {
    // The stroke runs from (60, 40) down to y 180 at half way and back up to (260, 40). n must be
    // at least 2: with n = 1 the step divides 0 by 0 and t is not a number.
    GesturePoints points;
    for (int i = 0; i < n; ++i) {
        const float t = float(i) / float(n - 1);
        points.push_back({60 + 200 * t, t < 0.5f ? 40 + 280 * t : 180 - 280 * (t - 0.5f)});
    }
    return points;
}

// A zigzag that advances 10 in x while y alternates between 100 and 130, so line(3) is (20, 100),
// (30, 130), (40, 100). The points never share one spot, which leaves their count as the only
// reason to refuse a short one.
GesturePoints line(int n) {
    GesturePoints points;
    for (int i = 0; i < n; ++i) points.push_back({20.0f + 10 * i, 100.0f + (i % 2) * 30});
    return points;
}

}  // namespace

// Puts the gesture library of the base fixture under a real window and navigation stack, driven by
// a fake clock. Tests push a page with show(), draw with drawOn(), and then read the stack, the
// visible alerts, the stored files and the notices recorded in posted_. The stack starts with
// root_ alone, so one open page makes it two deep, and a size of 1 means that the page has gone.
class GesturePagesTest : public GestureLibraryTest {
public:
    FakeAppContext appContext_;

protected:
    // The base fixture is set up first and the clock is installed before the delegate, window and
    // pages are made, so that they are created under fake time. The application is reset before it
    // gets its delegate, because a reset afterwards could undo that.
    void SetUp() override {
        GestureLibraryTest::SetUp();
        clock_ = std::make_shared<platform::FakeClock>();
        platform::Clock::install(clock_);
        platform::Application::sharedApplication().resetForTesting();
        appDelegate_ = std::make_shared<ZuviDialerAppDelegate>();
        platform::Application::sharedApplication().setDelegate(appDelegate_);
        window_ = std::make_shared<platform::Window>(platform::Screen::mainScreen().bounds());
        root_ = std::make_shared<platform::ViewController>();
        navigation_ = std::make_shared<platform::NavigationController>(root_);
        appContext_.navigation = navigation_;
        window_->setRootViewController(navigation_);
        window_->makeKeyAndVisible();
        // Only these five names are recorded. A test that needs to see another notice in posted_
        // must add its name here. N_GESTURE_ITEM_SELECTED, for one, is posted by a test but not
        // recorded.
        for (const char* name : {N_GESTURE_PERSON_SELECTED, kGestureSwitchedOnNotice, kGestureSwitchedOffNotice,
                                 kJumpToIndexPageNotice, N_GESTURE_NOGESTURE})
            NotificationCenter::defaultCenter().addObserver(
                this, name, nullptr, [this](const platform::Notification& n) {
                    // A text payload is joined to the name with a colon, so a notice carrying "1"
                    // is stored as its name followed by ":1". Without a text payload the bare name
                    // is stored.
                    posted_.push_back(n.name + (n.userInfo.isString() ? ":" + n.userInfo.stringValue() : ""));
                });
    }
    void TearDown() override {
        // The observer's lambda captures this, so it is removed before anything else is taken
        // down, and notices posted during the teardown are no longer recorded.
        NotificationCenter::defaultCenter().removeObserver(this);
        platform::ButtonPanel::dismissAllWithoutCallbacks();
        // Thirty seconds pass while the window and pages still exist, so that delayed work left by
        // a test runs now and not after its views are released. The fake clock itself is removed
        // last, after the base teardown.
        EventInjector::advanceClock(30);
        window_.reset();
        navigation_.reset();
        root_.reset();
        platform::Application::sharedApplication().resetForTesting();
        appDelegate_.reset();
        GestureLibraryTest::TearDown();
        platform::Clock::install(nullptr);
    }

    // A contact in the address book and the cache; its id.
    static int32_t person(const std::string& name, const std::vector<std::string>& numbers) {
        // The id that the address book returns is reused for the cache entry, so both describe the
        // same contact. An empty list of numbers gives a contact without phones, which the demo
        // test relies on.
        Entries phones;
        for (const auto& n : numbers) phones.push_back({std::nullopt, platform::Value(n)});
        const int32_t id = addNamed(name, phones);
        addContact(id, name, numbers);
        return id;
    }
    // The serializer takes the number before the id, the reverse of this helper. The action picker
    // test expects the picker to build the same name for the same contact and number, so the
    // result can be used as a key into the stored files.
    static std::string callName(int32_t id, const std::string& number) {
        return GestureUtility::serializerNameWithPersonIDWithAction(number, id, 0);
    }
    static void store(const std::string& name, const GesturePoints& points) {
        // This goes straight to the recogniser and skips the editor's checks, so shapes that the
        // editor might refuse can be stored. A failed ASSERT_TRUE leaves only this helper; the
        // calling test carries on with the failure recorded.
        ASSERT_TRUE(GestureModel::getShareInstance()->mGestureRecognier()->addGesture(oneStroke(name, points)));
    }
    // n gestures of n contacts, each a curl turned a little further.
    static void storeMany(int n) {
        // With i = 2 this stores contact P2 with number 13800001002 and a curl turned by 0.6. Each
        // call starts again at 0, so a second call repeats names and numbers. The contacts are new
        // ones though, and since the id is part of the gesture's name the gestures add up:
        // storeMany(8) and then storeMany(1) make nine.
        for (int i = 0; i < n; ++i) {
            const std::string number = "1380000" + std::to_string(1000 + i);
            store(callName(person("P" + std::to_string(i), {number}), number), onBoard(curl(30, 60, 0, 0, 0.3f * i)));
        }
    }
    template <class Page>
    std::shared_ptr<Page> show(std::shared_ptr<Page> page) {
        // The push is not animated, and the second that passes in settle() counts towards whatever
        // the page starts on opening. The demo's timing has to allow for it.
        navigation_->pushViewController(page, false);
        settle();
        return page;
    }
    static void settle() { EventInjector::advanceClock(1); }
    // As a finger would: a touch-down, then the stroke's end.
    static void drawOn(GestureEditViewController& editor, const GesturePoints& points) {
        // The points are put into the stroke as a whole instead of being moved there by touches.
        // refreshDraw() then has the editor judge them at once, so tests read hasAddedGesture()
        // and the label without settling first.
        editor.beginDraw();
        editor.mInputGestureView()->stroke().setPointsArray(points);
        editor.mInputGestureView()->refreshDraw();
    }
    // Entries must match completely. To count a notice that carried text, pass the name with ":"
    // and the text; the bare name does not match it.
    size_t posts(const std::string& name) const { return size_t(std::count(posted_.begin(), posted_.end(), name)); }
    // Joins title and message with "|", so an alert without a message ends in "|" and one without
    // a title begins with it. An empty result means that no alert is visible. With several alerts
    // the last in the list is used.
    static std::string alertTitle() {
        auto alerts = platform::AlertView::visibleAlerts();
        return alerts.empty() ? "" : alerts.back()->title() + "|" + alerts.back()->message();
    }

    std::shared_ptr<platform::FakeClock> clock_;
    std::shared_ptr<ZuviDialerAppDelegate> appDelegate_;
    std::shared_ptr<platform::Window> window_;
    std::shared_ptr<platform::ViewController> root_;
    std::shared_ptr<platform::NavigationController> navigation_;
    std::vector<std::string> posted_;
};

// ---- editor

TEST_F(GesturePagesTest, StrokesOfTooFewPointsOrOnOneSpotAreTooFastAndOthersAreChecked) {
    // With this flag already true a save goes straight back to the page before, without the alert
    // that the first save shows.
    UserDefaultsManager::setBoolValueForKey(true, IS_FIRST_DIFINE_GESTURE.name);
    const int32_t id = person("Ann", {"13800001111"});
    auto editor = show(GestureEditViewController::initWithGestureName(callName(id, "13800001111")));
    // Sixteen points are enough by count, so this stroke can only be refused for having no extent.
    const GesturePoints spot(16, GesturePoint{50, 50});
    // line(15) and line(16) sit on either side of the limit on points. One editor takes all four
    // strokes in turn, so the accepted ones also show that an earlier refusal leaves neither its
    // message nor a disabled button behind.
    const struct {
        GesturePoints points;
        bool accepted;
    } cases[] = {{line(15), false}, {spot, false}, {line(16), true}, {onBoard(curl(40)), true}};
    for (const auto& c : cases) {
        drawOn(*editor, c.points);
        EXPECT_EQ(c.accepted, editor->hasAddedGesture()) << c.points.size();
        EXPECT_EQ(c.accepted, editor->saveBtn()->isEnabled());
        EXPECT_EQ(c.accepted ? "" : platform::L("Oops, too fast. Please draw slowly."),
                  editor->validateLabel()->text());
    }
    // With no gesture stored nothing was compared.
    EXPECT_TRUE(std::isinf(editor->result().score));
}

TEST_F(GesturePagesTest, AStrokeCloseToAnotherGestureIsUsedButItsOwnShapeChangesNothing) {
    UserDefaultsManager::setBoolValueForKey(true, IS_FIRST_DIFINE_GESTURE.name);
    const int32_t a = person("Ann", {"13800001111"});
    const int32_t b = person("Bob", {"13800002222"});
    // Two different shapes are stored, so that the same editor can later be given its own
    // contact's shape and another contact's.
    store(callName(a, "13800001111"), onBoard(curl(40)));
    store(callName(b, "13800002222"), onBoard(zed(40)));

    // A new gesture, no contact yet: too close to Ann's.
    auto fresh = show(GestureEditViewController::init());
    drawOn(*fresh, onBoard(curl(40)));
    EXPECT_EQ(platform::L("The gesture has been used."), fresh->validateLabel()->text());
    EXPECT_FALSE(fresh->hasAddedGesture());
    // A lower score means a closer match. A score at or below kUsedScore counts as used, while the
    // score is infinite when there was nothing to compare with.
    EXPECT_LE(fresh->result().score, GestureEditViewController::kUsedScore);
    navigation_->popViewController(false);

    // Ann's own gesture: her shape again changes nothing, before or after an accepted stroke.
    auto own = show(GestureEditViewController::initWithGestureName(callName(a, "13800001111")));
    // The match is with the gesture being edited, so it is not reported as used and the label
    // stays empty. It is not taken as a new stroke either, so there is still nothing to save.
    drawOn(*own, onBoard(curl(40)));
    EXPECT_FALSE(own->hasAddedGesture());
    EXPECT_FALSE(own->saveBtn()->isEnabled());
    EXPECT_EQ("", own->validateLabel()->text());
    drawOn(*own, vee(30));
    // The next step only means something once a stroke has been accepted, so the test stops here
    // otherwise.
    ASSERT_TRUE(own->hasAddedGesture());
    drawOn(*own, onBoard(curl(40)));
    // Drawing the old shape again after the accepted "V" leaves Save enabled.
    EXPECT_TRUE(own->saveBtn()->isEnabled());
    // Bob's shape is someone else's.
    drawOn(*own, onBoard(zed(40)));
    EXPECT_EQ(platform::L("The gesture has been used."), own->validateLabel()->text());
    // A shape that belongs to someone else disables Save even though an earlier stroke had been
    // accepted.
    EXPECT_FALSE(own->saveBtn()->isEnabled());
}

TEST_F(GesturePagesTest, AContactAfterTheStrokeEnablesSaveAndSavingStoresAndCounts) {
    UserDefaultsManager::setBoolValueForKey(true, IS_FIRST_DIFINE_GESTURE.name);
    const int32_t a = person("Ann", {"13800001111"});
    const int32_t b = person("Bob", {"13800002222"});
    // Bob's zed gives the curl something to be compared with, and it has to pass as different
    // enough.
    store(callName(b, "13800002222"), onBoard(zed(40)));
    auto editor = show(GestureEditViewController::init());
    drawOn(*editor, onBoard(curl(40)));
    EXPECT_TRUE(editor->hasAddedGesture());
    EXPECT_FALSE(editor->noContactView()->isHidden());
    // Save needs both an accepted stroke and a contact. Here the stroke came first, so the editor
    // shows that the contact is missing and keeps the button disabled.
    EXPECT_FALSE(editor->saveBtn()->isEnabled());

    // This is the same notice, with the same kind of payload, that the person picker posts when a
    // row is chosen. The payload is a gesture name, from which the editor finds the contact and
    // shows "Ann".
    NotificationCenter::defaultCenter().post(N_GESTURE_PERSON_SELECTED, nullptr,
                                             platform::Value(callName(a, "13800001111")));
    EXPECT_TRUE(editor->saveBtn()->isEnabled());
    EXPECT_EQ("Ann", editor->nameLabel()->text());
    editor->saveBtn()->sendActionsForControlEvents(platform::ControlEvents::TouchUpInside);
    settle();
    EXPECT_EQ(1u, navigation_->viewControllers().size());  // a later save just goes back
    // The new name is added after the existing one, so Bob stays first. The library, the templates
    // and the stored count must all agree on two gestures.
    EXPECT_EQ((std::vector<std::string>{callName(b, "13800002222"), callName(a, "13800001111")}), nameFile());
    EXPECT_EQ(2u, libraryFile().size());
    EXPECT_EQ(2u, templateFile().size());
    EXPECT_EQ(2, UserDefaultsManager::intValueForKey(HOW_MUCH_GESTURES.name));

    // Saving Ann's number again replaces her gesture.
    auto again = show(GestureEditViewController::initWithGestureName(callName(a, "13800001111")));
    // The new stroke has 30 points and the stored one 40, so the size read back at the end shows
    // which of them is in the file. The count stays at 2 because the name is the same.
    drawOn(*again, vee(30));
    again->saveButtonClicked();
    settle();
    EXPECT_EQ(2u, libraryFile().size());
    EXPECT_EQ(2, UserDefaultsManager::intValueForKey(HOW_MUCH_GESTURES.name));
    EXPECT_EQ(vee(30).size(), libraryFile().at(callName(a, "13800001111")).size());
}

TEST_F(GesturePagesTest, ASaveThatCannotBeWrittenStaysOnTheEditorAndSaysSo) {
    UserDefaultsManager::setBoolValueForKey(true, IS_FIRST_DIFINE_GESTURE.name);
    const int32_t a = person("Ann", {"13800001111"});
    auto editor = show(GestureEditViewController::initWithGestureName(callName(a, "13800001111")));
    // The contact is marked as already settled, the state in which the action picker also opens
    // the editor.
    editor->setSignedContact(true);
    drawOn(*editor, onBoard(curl(40)));
    const size_t pages = navigation_->viewControllers().size();
    // Only writes below the documents directory fail, with the error for a full disk, and only
    // during the save. The fault is cleared before time moves on, so that later work is not
    // affected.
    platform::FileFaults::failWritesBelow(platform::Files::documentsDirectory(), ENOSPC);
    editor->saveButtonClicked();
    platform::FileFaults::clear();
    settle();
    EXPECT_EQ(platform::L("Failed to save the gesture") + "|", alertTitle());
    EXPECT_EQ(pages, navigation_->viewControllers().size());
    // The refused save leaves no entry in the library file, and the page count from before the
    // save shows that the editor was not closed.
    EXPECT_TRUE(libraryFile().empty());
    platform::AlertView::visibleAlerts().back()->dismissWithClickedButtonIndex(0, false);
    settle();
}

TEST_F(GesturePagesTest, OkOnTheFirstSavesAlertEndsOnTheDialPad) {
    // IS_FIRST_DIFINE_GESTURE is not set here, unlike in most editor tests, because the alert
    // belongs to the first save.
    const int32_t a = person("Ann", {"13800001111"});
    auto editor = show(GestureEditViewController::initWithGestureName(callName(a, "13800001111")));
    editor->setSignedContact(true);
    drawOn(*editor, onBoard(curl(40)));
    // The pad is hidden beforehand, so that finding it shown at the end proves that this path
    // opened it.
    PhonePadModel::getSharedPhonePadModel()->setPhonePadShowingState(false);
    editor->saveButtonClicked();
    settle();
    // The flag is already true while the alert is still open, so it does not depend on the answer
    // to it.
    EXPECT_TRUE(UserDefaultsManager::boolValueForKey(IS_FIRST_DIFINE_GESTURE.name));
    ASSERT_EQ(platform::L("You can call your contact with the new gesture now.") + "|", alertTitle());
    ASSERT_TRUE(EventInjector::tapAlertButton(platform::L("Ok")));
    settle();
    EXPECT_EQ(1u, navigation_->viewControllers().size());
    // The jump notice carries "1" and must be posted exactly once.
    EXPECT_EQ(1u, posts(std::string(kJumpToIndexPageNotice) + ":1"));
    EXPECT_TRUE(PhonePadModel::getSharedPhonePadModel()->phonePadShow());
}

TEST_F(GesturePagesTest, TheDemoAssignsAContactDrawsTheCircleInFiveSecondsAndStopsOnATouch) {
    // This contact comes first but has no number, so the demo has to pass over it and take the
    // first of Ann's two numbers.
    person("Nobody", {});
    const int32_t ann = person("Ann", {"13800001111", "13800002222"});
    auto editor = show(GestureEditViewController::init());
    EXPECT_EQ(1u, posts(std::string(N_GESTURE_PERSON_SELECTED) + ":" + callName(ann, "13800001111")));
    EXPECT_EQ(callName(ann, "13800001111"), editor->gestureKey().value_or(""));
    EXPECT_FALSE(editor->hasFinishedDemo());
    EXPECT_EQ(platform::L("demo prompt1"), editor->promptLabel()->text());
    ASSERT_NE(nullptr, editor->circle());
    // The hand's animation lasts longer than the circle's five seconds. It is cut short when the
    // circle ends, which is why the hand is already gone further down.
    const auto* hand = editor->circleHandView()->animationForKey("position");
    ASSERT_NE(nullptr, hand);
    EXPECT_DOUBLE_EQ(7.5, hand->duration);  // 568 points high
    EventInjector::advanceClock(2.5);
    // show() has let one second pass already, so 2.5 to 3.5 of the five seconds may be over. At an
    // even pace that is 0.5 to 0.7 of the circle, and the tolerance of 0.25 covers both.
    EXPECT_NEAR(0.5, editor->circle()->presentationStrokeEnd(), 0.25);
    // Together with the 2.5 seconds before, this makes 5.1, just past the circle's end even
    // without the second spent in show().
    EventInjector::advanceClock(2.6);
    EXPECT_EQ(platform::L("demo prompt2"), editor->promptLabel()->text());
    EXPECT_TRUE(editor->hasFinishedDemo());
    EXPECT_EQ(nullptr, editor->circle()->superview());
    EXPECT_EQ(nullptr, editor->circleHandView()->superview());
    navigation_->popViewController(false);
    settle();

    // A touch on the board ends the demo at once.
    auto touched = show(GestureEditViewController::init());
    const auto board = touched->mInputGestureView();
    // The point is given in the board's own coordinates and converted, so the touch hits the board
    // wherever the page places it. The checks that follow run before the finger is lifted: the
    // touch-down alone ends the demo.
    const int touch = EventInjector::touchDown(board->convertPointToView({100, 60}, nullptr));
    EXPECT_TRUE(touched->hasFinishedDemo());
    EXPECT_EQ(nullptr, touched->circle()->superview());
    EXPECT_EQ(nullptr, touched->circleHandView()->superview());
    EXPECT_EQ("", touched->promptLabel()->text());
    EXPECT_EQ("", touched->gestureLabel()->text());
    EventInjector::touchUp(touch);
    EXPECT_EQ(1u, board->stroke().pointsArray().size());  // a tap is a one-point stroke
    EXPECT_EQ(platform::L("Oops, too fast. Please draw slowly."), touched->validateLabel()->text());
    // Six seconds is longer than the whole circle, so a finish that was still pending would have
    // changed the prompt by now.
    EventInjector::advanceClock(6);
    EXPECT_EQ("", touched->promptLabel()->text());  // the stopped circle changes no prompt
    navigation_->popViewController(false);
    settle();

    // A taller screen gives the hand 6.25 s.
    platform::Device::setScreen({375, 667, 2});
    auto tall = show(GestureEditViewController::init());
    EXPECT_DOUBLE_EQ(6.25, tall->circleHandView()->animationForKey("position")->duration);
}

TEST_F(GesturePagesTest, TheMissedStrokeOpensTheEditorWithItAndPointsFromANotificationAreChecked) {
    // The dial pad's stroke is handed over through the shared model: it is stored there first, and
    // initWithGesturePic() takes it from there. Five points are too few, so the editor shows its
    // message as soon as it opens, before anything is drawn.
    GestureModel::getShareInstance()->setPointArray(line(5));
    auto editor = GestureEditViewController::initWithGesturePic();
    ASSERT_NE(nullptr, editor);
    show(editor);
    EXPECT_TRUE(editor->isFromKeyboard());
    EXPECT_TRUE(editor->hasFinishedDemo());  // no demo from the dial pad
    EXPECT_EQ(line(5), editor->mInputGestureView()->stroke().pointsArray());
    EXPECT_EQ(platform::L("Oops, too fast. Please draw slowly."), editor->validateLabel()->text());

    // Points posted for the board replace the stroke and are checked; the board clears.
    platform::Value::Array points;
    // The payload is an array of points, each itself an array of x and y. Thirty points are enough
    // and nothing is stored to compare them with, so the stroke is accepted.
    for (const auto& p : onBoard(curl(30))) points.push_back(platform::Value::Array{p.x, p.y});
    NotificationCenter::defaultCenter().post(N_GESTURE_ITEM_SELECTED, nullptr, platform::Value(points));
    EXPECT_EQ(30u, editor->mInputGestureView()->stroke().pointsArray().size());
    EXPECT_TRUE(editor->hasAddedGesture());
    editor->mInputGestureView()->refreshGestureInputView();
    EXPECT_TRUE(editor->mInputGestureView()->stroke().pointsArray().empty());
}

// ---- action picker

TEST_F(GesturePagesTest, TheActionPickerListsEveryNumberGreysPausedOnesAndOpensCallGestures) {
    UserDefaultsManager::setBoolValueForKey(true, IS_FIRST_DIFINE_GESTURE.name);
    // The rows keep the order of these numbers: row 0 has no gesture yet, row 1 is paused because
    // of its ";", and row 2 gets a stored gesture in the next step.
    const int32_t id = person("Ann", {"13800001111", "010-1234;5", "13800002222"});
    store(callName(id, "13800002222"), onBoard(curl(40)));
    auto picker = show(GestureActionPickerViewController::initWithPersonID(id));
    auto& table = *picker->gestureTable();
    ASSERT_EQ(3, table.numberOfRowsInSection(0));
    // rfind with position 0 only looks at the start of the text, so a result of 0 means that the
    // name begins with "Call_".
    for (int row = 0; row < 3; ++row) EXPECT_EQ(0u, picker->gestureNameAt(size_t(row)).rfind("Call_", 0)) << row;
    auto cell = [&](int row) { return picker->cellForRowAtIndexPath(table, {0, row}); };
    auto thumbnail = [&](int row) {
        auto c = cell(row);
        return std::dynamic_pointer_cast<platform::ImageView>(
            c->contentView()->viewWithTag(GestureActionPickerViewController::kThumbnailTag));
    };
    EXPECT_TRUE(cell(0)->isUserInteractionEnabled());
    EXPECT_FALSE(cell(1)->isUserInteractionEnabled());
    ASSERT_NE(nullptr, thumbnail(2)->image());
    EXPECT_GT(thumbnail(2)->image()->size().width, 30);  // the gesture's own picture

    // The selection is called directly and so bypasses the cell's disabled interaction. The picker
    // itself has to ignore a paused row.
    picker->didSelectRowAtIndexPath(table, {0, 1});  // greyed: nothing
    EXPECT_EQ(2u, navigation_->viewControllers().size());
    picker->didSelectRowAtIndexPath(table, {0, 2});
    settle();
    auto editor = std::dynamic_pointer_cast<GestureEditViewController>(navigation_->topViewController());
    ASSERT_NE(nullptr, editor);
    EXPECT_EQ(platform::L("Edit gesture"), editor->headerTitle());
    EXPECT_TRUE(editor->signedContact());
    EXPECT_TRUE(editor->addContactBtn()->isHidden());
    EXPECT_TRUE(editor->hasFinishedDemo());
    navigation_->popViewController(false);
    // Row 0 has no gesture, so the same picker now opens the editor for adding, where row 2 opened
    // it for editing.
    picker->didSelectRowAtIndexPath(table, {0, 0});
    settle();
    editor = std::dynamic_pointer_cast<GestureEditViewController>(navigation_->topViewController());
    ASSERT_NE(nullptr, editor);
    EXPECT_EQ(platform::L("Add gesture"), editor->headerTitle());
    EXPECT_EQ(callName(id, "13800001111"), picker->keyName());

    EXPECT_EQ("person_default_image_1_color", GestureActionPickerViewController::headerColorStyle(7));
    EXPECT_EQ("person_default_image_0_color", GestureActionPickerViewController::headerColorStyle(0));
    // A negative id gets the same style as id 0.
    EXPECT_EQ("person_default_image_0_color", GestureActionPickerViewController::headerColorStyle(-5));
}

// ---- person picker

TEST_F(GesturePagesTest, ThePersonPickerListsUsableNumbersUnderAllContacts) {
    // Of Ann's three numbers the ones with ";" and "," are left out. With Bob's that makes two
    // rows. There are no calls, so the section of frequent contacts is missing and all contacts
    // are section 0.
    person("Ann", {"13800001111", "13800002222;1", "13800003333,2"});
    person("Bob", {"13900001111"});
    auto picker = show(GesturePersonPickerViewController::initWithPopToRoot(false));
    auto& table = *picker->m_contentView();
    ASSERT_EQ(1, picker->numberOfSections(table));
    EXPECT_EQ(2, picker->numberOfRowsInSection(table, 0));
    auto header = picker->viewForHeaderInSection(table, 0);
    EXPECT_EQ(platform::L("All contacts"), std::dynamic_pointer_cast<platform::Label>(header->subviews()[0])->text());
    auto row = std::dynamic_pointer_cast<GestureSelectCell>(picker->cellForRowAtIndexPath(table, {0, 0}));
    ASSERT_NE(nullptr, row);
    EXPECT_EQ("13800001111", row->m_main_number());
    EXPECT_EQ("Ann", row->fullName());

    // The full-width forms of both marks are refused like the ASCII ones, whereas a plus sign,
    // spaces and hyphens are accepted.
    for (const char* mark : {";", ",", "；", "，"})
        EXPECT_FALSE(GesturePersonPickerViewController::isForGesture(std::string("138") + mark + "1")) << mark;
    EXPECT_TRUE(GesturePersonPickerViewController::isForGesture("+86 138-0000"));
}

TEST_F(GesturePagesTest, FrequentContactsAreFiveAtMostInTheirStoredFormAndAChoicePostsItsName) {
    std::vector<int32_t> ids;
    for (int i = 0; i < 6; ++i) {
        const std::string number = "1380000100" + std::to_string(i);
        ids.push_back(person("P" + std::to_string(i), {number}));
        // P0 gets six calls, P1 five, and so on down to one for P5, so no two contacts tie and one
        // of the six must drop out of the list of five. Only P0's calls are logged with "+86",
        // while the contact holds the number without it. The list and the posted name must use the
        // contact's form.
        for (int calls = 0; calls < 6 - i; ++calls) addCall(ids.back(), i == 0 ? "+86" + number : number, 1000 + i);
    }
    auto picker = show(GesturePersonPickerViewController::initWithPopToRoot(false));
    auto& table = *picker->m_contentView();
    ASSERT_EQ(2, picker->numberOfSections(table));
    EXPECT_EQ(5, picker->numberOfRowsInSection(table, 0));
    EXPECT_EQ(6, picker->numberOfRowsInSection(table, 1));
    EXPECT_EQ(
        platform::L("Frequent contacts"),
        std::dynamic_pointer_cast<platform::Label>(picker->viewForHeaderInSection(table, 0)->subviews()[0])->text());
    EXPECT_EQ("13800001000", picker->oftenContactsList().front()->number.value_or(""));

    picker->cellForRowAtIndexPath(table, {0, 0});
    table.reloadData();
    table.layoutIfNeeded();
    picker->didSelectRowAtIndexPath(table, {0, 0});
    settle();
    EXPECT_EQ(1u, posts(std::string(N_GESTURE_PERSON_SELECTED) + ":" + callName(ids[0], "13800001000")));
    // The picker closes itself after the choice, which leaves only the root.
    EXPECT_EQ(1u, navigation_->viewControllers().size());
}

TEST_F(GesturePagesTest, SearchResultsOfOtherKeywordsAreDroppedAndAPausedNumberIsRefused) {
    const int32_t ann = person("Ann", {"13800001111"});
    auto picker = show(GesturePersonPickerViewController::initWithPopToRoot(false));
    // Results are matched against the text in the bar, so the keyword has to be set before any are
    // delivered.
    picker->m_searchbar()->setText("an");
    auto result = [&](const std::string& key, int type, const std::string& number) {
        auto r = std::make_shared<SearchResultModel>();
        r->searchKey = key;
        r->searchType = type;
        auto hit = std::make_shared<SearchItemModel>();
        hit->personID = ann;
        hit->name = "Ann";
        hit->number = number;
        r->searchResults.push_back(hit);
        return r;
    };
    // The first result has the right type but an old keyword, the second the right keyword but
    // another type. Each fails one condition only, so both conditions are tested.
    picker->searchDidFinish(result("a", 6, "13800001111"));   // an older keyword
    picker->searchDidFinish(result("an", 3, "13800001111"));  // another page's search
    EXPECT_EQ(nullptr, picker->searchResultView()->superview());
    // Both conditions hold now and the results appear. The number contains a full-width comma, so
    // it can be found but not chosen.
    picker->searchDidFinish(result("an", 6, "138，0000"));
    ASSERT_NE(nullptr, picker->searchResultView()->superview());
    auto& results = *picker->searchResultView();
    // The table is laid out first, so that its rows exist before one is selected.
    results.m_tableview()->layoutIfNeeded();
    results.didSelectRowAtIndexPath(*results.m_tableview(), {0, 0});
    EXPECT_EQ("|" + platform::L("cannot add gesture"), alertTitle());
    // This alert's button is looked up under "OK", while the save and delete alerts use "Ok". The
    // two keys are not interchangeable here.
    ASSERT_TRUE(EventInjector::tapAlertButton(platform::L("OK")));
    EXPECT_EQ(2u, navigation_->viewControllers().size());
    EXPECT_EQ(0u, posts(std::string(N_GESTURE_PERSON_SELECTED) + ":" + callName(ann, "138，0000")));

    // A keyword past 100 characters takes the results away; reloadTable and sort replace the list.
    picker->m_searchbar()->setText(std::string(101, 'a'));
    picker->searchBarTextDidChange(*picker->m_searchbar(), picker->m_searchbar()->text());
    EXPECT_EQ(nullptr, picker->searchResultView()->superview());
    // The empty list does not take effect at once: Ann is still there right after the call, and
    // the list is replaced only when the clock moves on.
    picker->sort({});
    EXPECT_EQ(1u, picker->personList().size());
    EventInjector::advanceClock(0.1);
    EXPECT_TRUE(picker->personList().empty());
}

// ---- settings page and grid

TEST_F(GesturePagesTest, EightGesturesFillOnePageAndTheNinthOpensASecond) {
    GestureModel::getShareInstance()->setIsOpenSwitchGesture(true);
    // The add tile takes a place too, so eight gestures make the nine tiles of a full page.
    storeMany(8);
    auto page = show(std::make_shared<GestureSettingsViewController>());
    auto grid = page->showArea();
    EXPECT_EQ(1, grid->pageNumber());
    EXPECT_TRUE(grid->pageController()->isHidden());
    EXPECT_FALSE(grid->scrollView()->isScrollEnabled());
    auto firstPage = std::dynamic_pointer_cast<GestureSinglePageView>(grid->scrollView()->subviews().back());
    ASSERT_EQ(9u, firstPage->gestureButtons().size());
    const auto tile = firstPage->gestureButtons()[1]->frame();
    // The expected picture side of 71.3 is 22 less than this width, and the tile's greater height
    // does not enlarge it.
    EXPECT_NEAR(93.3, tile.size.width, 0.05);
    EXPECT_EQ(145, tile.size.height);
    EXPECT_NEAR(71.3, GestureSinglePersonView::pictureSide(tile.size), 0.05);
    // The add tile comes first, so on page 0 the gestures start at index 1.
    EXPECT_TRUE(firstPage->gestureButtons()[0]->isAdd());

    navigation_->popViewController(false);
    storeMany(1);
    page = show(std::make_shared<GestureSettingsViewController>());
    grid = page->showArea();
    EXPECT_EQ(2, grid->pageNumber());
    EXPECT_FALSE(grid->pageController()->isHidden());
    auto second = std::dynamic_pointer_cast<GestureSinglePageView>(grid->scrollView()->subviews().back());
    // On a single page pageNumber() is its index from 0, while on the grid it is the number of
    // pages. The second page is therefore 1 in a grid of 2. It has no add tile, and its one button
    // is the ninth gesture.
    EXPECT_EQ(1, second->pageNumber());
    EXPECT_EQ(1u, second->gestureButtons().size());
    grid->pageNumberChange();
    EXPECT_EQ(2, grid->pageController()->numberOfPages());
}

TEST_F(GesturePagesTest, TheSwitchPostsItsNoticesAndTurningItOffLeavesDeleteMode) {
    GestureModel::getShareInstance()->setIsOpenSwitchGesture(true);
    storeMany(1);
    auto page = show(std::make_shared<GestureSettingsViewController>());
    EXPECT_FALSE(page->editGestureButton()->isHidden());
    page->editGestureSettings();
    ASSERT_TRUE(page->isEditMode());
    EXPECT_EQ(platform::L("Done"), page->editGestureButton()->titleForState(platform::ControlState::Normal));

    page->gestureSwitch()->setOn(false);
    // The test sets the switch and then calls the handler itself, for both directions.
    page->setSwitch();
    EXPECT_FALSE(GestureModel::getShareInstance()->isOpenSwitchGesture());
    EXPECT_FALSE(page->isEditMode());
    EXPECT_TRUE(page->showArea()->isHidden());
    EXPECT_TRUE(page->editGestureButton()->isHidden());
    // The texts read the opposite way round from the switch: turning it off posts the one ending
    // in OPEN, and turning it on the one ending in CLOSE. Comparing the whole list also shows that
    // opening the page and entering delete mode posted none of the recorded notices.
    EXPECT_EQ((std::vector<std::string>{"N_GESTURE_SETTING_OPEN"}), posted_);
    page->gestureSwitch()->setOn(true);
    page->setSwitch();
    EXPECT_EQ("N_GESTURE_SETTING_CLOSE", posted_.back());
    EXPECT_EQ(platform::L("Edit"), page->editGestureButton()->titleForState(platform::ControlState::Normal));
    auto first = std::dynamic_pointer_cast<GestureSinglePageView>(page->showArea()->scrollView()->subviews().back());
    // Turning the switch on again does not bring delete mode back: the title is "Edit" and the
    // tiles have no visible delete button.
    EXPECT_TRUE(first->gestureButtons()[1]->deleteButton()->isHidden());
}

TEST_F(GesturePagesTest, DeletingRebuildsThePageOrTheGridAndKeepsTheRealCount) {
    GestureModel::getShareInstance()->setIsOpenSwitchGesture(true);
    storeMany(9);
    auto page = show(std::make_shared<GestureSettingsViewController>());
    page->editGestureSettings();
    // The pages are looked up anew on each call, because a deletion can replace the views. Other
    // subviews of the scroll view are skipped.
    auto pages = [&] {
        std::vector<std::shared_ptr<GestureSinglePageView>> out;
        for (const auto& v : page->showArea()->scrollView()->subviews())
            if (auto p = std::dynamic_pointer_cast<GestureSinglePageView>(v)) out.push_back(p);
        return out;
    };
    // Goes through the real button and its prompt, then settles so that the rebuild has happened
    // before the caller looks. The page passed in may be out of date afterwards, so callers fetch
    // it again through pages().
    auto confirmDelete = [&](const std::shared_ptr<GestureSinglePageView>& onPage, size_t tile) {
        onPage->gestureButtons()[tile]->deleteButton()->sendActionsForControlEvents(
            platform::ControlEvents::TouchUpInside);
        EXPECT_EQ(platform::L("delete prompt") + "|", alertTitle());
        ASSERT_TRUE(EventInjector::tapAlertButton(platform::L("Ok")));
        settle();
    };
    // In delete mode tiles open nothing.
    pages()[0]->gestureButtons()[1]->onViewTouch();
    pages()[0]->gestureButtons()[0]->addButton()->sendActionsForControlEvents(platform::ControlEvents::TouchUpInside);
    settle();
    EXPECT_EQ(2u, navigation_->viewControllers().size());
    EXPECT_FALSE(pages()[0]->gestureButtons()[0]->disabledAddImage()->isHidden());

    // Nine, one deleted on page 0: the whole grid in delete mode, one page.
    confirmDelete(pages()[0], 3);
    ASSERT_EQ(1u, pages().size());
    EXPECT_EQ(1, page->showArea()->pageNumber());
    EXPECT_FALSE(pages()[0]->gestureButtons()[1]->deleteButton()->isHidden());
    EXPECT_EQ(8, UserDefaultsManager::intValueForKey(HOW_MUCH_GESTURES.name));

    // Ten, one deleted on page 1: that page only.
    storeMany(2);
    // The two gestures were stored behind the page's back, so it has to appear again to pick them
    // up. Ten gestures and the add tile are eleven tiles: nine on page 0 and two on page 1.
    page->viewWillAppear(false);
    ASSERT_EQ(2u, pages().size());
    auto kept = pages()[0];
    confirmDelete(pages()[1], 0);
    ASSERT_EQ(2u, pages().size());
    // The same view object is still in place, which shows that page 0 was not rebuilt.
    EXPECT_EQ(kept, pages()[0]);
    EXPECT_EQ(1u, pages()[1]->gestureButtons().size());
    EXPECT_FALSE(pages()[1]->gestureButtons()[0]->deleteButton()->isHidden());
    EXPECT_EQ(9, UserDefaultsManager::intValueForKey(HOW_MUCH_GESTURES.name));

    // Cancel keeps everything.
    pages()[1]->gestureButtons()[0]->deleteButton()->sendActionsForControlEvents(
        platform::ControlEvents::TouchUpInside);
    ASSERT_TRUE(EventInjector::tapAlertButton(platform::L("Cancel")));
    EXPECT_EQ(9u, GestureModel::getShareInstance()->mGestureRecognier()->getGestureList().size());
}

TEST_F(GesturePagesTest, DeletingTheOnlyGestureLeavesTheAddTileAloneAndTilesOpenTheEditor) {
    UserDefaultsManager::setBoolValueForKey(true, IS_FIRST_DIFINE_GESTURE.name);
    GestureModel::getShareInstance()->setIsOpenSwitchGesture(true);
    storeMany(1);
    auto page = show(std::make_shared<GestureSettingsViewController>());
    // The page is fetched on each use, since the grid may have been rebuilt since the last one.
    auto first = [&] {
        return std::dynamic_pointer_cast<GestureSinglePageView>(page->showArea()->scrollView()->subviews().back());
    };
    // Outside delete mode a tile opens its gesture, and the editor comes up in edit mode with the
    // contact already settled.
    first()->gestureButtons()[1]->onViewTouch();
    settle();
    auto editor = std::dynamic_pointer_cast<GestureEditViewController>(navigation_->topViewController());
    ASSERT_NE(nullptr, editor);
    EXPECT_TRUE(editor->isEditGesture());
    EXPECT_TRUE(editor->signedContact());
    navigation_->popViewController(false);
    settle();

    page->editGestureSettings();
    first()->gestureButtons()[1]->deleteButton()->sendActionsForControlEvents(platform::ControlEvents::TouchUpInside);
    ASSERT_TRUE(EventInjector::tapAlertButton(platform::L("Ok")));
    settle();
    // This notice is recorded without a payload, so the bare name matches it.
    EXPECT_EQ(1u, posts(N_GESTURE_NOGESTURE));
    EXPECT_FALSE(page->isEditMode());
    EXPECT_TRUE(page->editGestureButton()->isHidden());
    ASSERT_EQ(1u, first()->gestureButtons().size());
    // With the last gesture gone the page leaves delete mode by itself, so the add tile is enabled
    // again and the tap below opens the editor.
    EXPECT_TRUE(first()->gestureButtons()[0]->disabledAddImage()->isHidden());
    EXPECT_EQ(0, UserDefaultsManager::intValueForKey(HOW_MUCH_GESTURES.name));
    first()->gestureButtons()[0]->addButton()->sendActionsForControlEvents(platform::ControlEvents::TouchUpInside);
    settle();
    EXPECT_EQ(platform::L("Add gesture"),
              std::dynamic_pointer_cast<GestureEditViewController>(navigation_->topViewController())->headerTitle());
}

TEST_F(GesturePagesTest, ARebuildWithFewerPagesShowsTheLastPage) {
    GestureModel::getShareInstance()->setIsOpenSwitchGesture(true);
    storeMany(9);
    auto page = show(std::make_shared<GestureSettingsViewController>());
    auto scroll = page->showArea()->scrollView();
    // An offset of one page width puts the second page in view. currentPage() counts from 0, so it
    // reads 1.
    scroll->setContentOffset({scroll->bounds().size.width, 0});
    EXPECT_EQ(1, page->showArea()->currentPage());
    EXPECT_EQ(1, page->showArea()->pageController()->currentPage());
    // The gesture is removed directly from the recogniser, so the grid keeps its two pages until
    // the page appears again. Eight gestures then fit on one page, index 1 no longer exists, and
    // the grid falls back to 0.
    EXPECT_TRUE(GestureModel::getShareInstance()->mGestureRecognier()->removeGesture(
        GestureModel::getShareInstance()->mGestureRecognier()->getGestureList().front()->name()));
    page->viewWillAppear(false);
    EXPECT_EQ(0, page->showArea()->currentPage());
}
