// The message box: its card view, the stored cards, the order and the box on screen.
#include <gtest/gtest.h>

#include <cmath>

#include "app/foundation/UserDefaultsManager.h"
#include "app/presentation/ExtensionPointFeature.h"
#include "app/presentation/ExtensionStaticToast.h"
#include "app/presentation/tests/RecordingReports.h"
#include "app/serviceaccounts/ui/MessageBoxManager.h"
#include "app/serviceaccounts/ui/MessageBoxUIView.h"
#include "app/serviceaccounts/tests/ServiceAccountFixture.h"
#include "app/uikit/ZuviDialerAppDelegate.h"
#include "app/uikit/controls/ZVButton.h"
#include "platform/dispatch/Pump.h"
#include "platform/foundation/Files.h"
#include "platform/ui/Application.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextMeasurer.h"
#include "platform/ui/Window.h"

namespace {

using platform::EventInjector;
using platform::Rect;

// The expected numbers are written to one decimal, so the tolerance has to cover that rounding:
// 17.8 stands for 17.78.
void expectNear(const Rect& expected, const Rect& actual) {
    EXPECT_NEAR(expected.origin.x, actual.origin.x, 0.05);
    EXPECT_NEAR(expected.origin.y, actual.origin.y, 0.05);
    EXPECT_NEAR(expected.size.width, actual.size.width, 0.05);
    EXPECT_NEAR(expected.size.height, actual.size.height, 0.05);
}

// Gives each test a key window on a reset application and a new message box manager, on top of the
// service-account fixture. Work and animations run only when a test pumps or advances the clock,
// so each step can be looked at in between.
class MessageBoxTest : public ServiceAccountTest {
protected:
    void SetUp() override {
        ServiceAccountTest::SetUp();
        platform::Application::sharedApplication().resetForTesting();
        window = std::make_shared<platform::Window>(platform::Screen::mainScreen().bounds());
        window->makeKeyAndVisible();
        MessageBoxManager::resetForTesting();
    }
    void TearDown() override {
        // Pending work is finished and the clock moved on before anything is reset, so that no
        // leftover callback or animation runs into the next test.
        EXPECT_TRUE(platform::pumpUntilIdle());
        EventInjector::advanceClock(1);
        MessageBoxManager::resetForTesting();
        window.reset();
        platform::Application::sharedApplication().resetForTesting();
        ServiceAccountTest::TearDown();
    }
    // Sets just the title and the three fields the order depends on; the rest keep their defaults.
    static MessageBoxData card(const std::string& title, int type, int priority, int date) {
        MessageBoxData c;
        c.title = title;
        c.type = type;
        c.priority = priority;
        c.date = date;
        return c;
    }
    static std::vector<std::string> titles(const std::vector<MessageBoxData>& cards) {
        std::vector<std::string> out;
        for (const auto& c : cards) out.push_back(c.title);
        return out;
    }
    // Looks at the window's direct subviews and gives null when no box is there. Tests ask again
    // after closing, since a pointer they hold keeps the view alive after it has left the window.
    std::shared_ptr<MessageBoxUIView> boxOnScreen() {
        for (const auto& v : window->subviews())
            if (auto box = std::dynamic_pointer_cast<MessageBoxUIView>(v)) return box;
        return nullptr;
    }
    // Starts a gathering, lets its queued work finish and gives the box half a second to appear.
    // The ASSERT leaves only this helper, not the calling test, so callers check boxOnScreen
    // themselves.
    void gather(MessageBoxManager& box) {
        box.showMessage();
        ASSERT_TRUE(platform::pumpUntilIdle());
        EventInjector::advanceClock(0.5);
    }

    std::shared_ptr<platform::Window> window;
};

// Keeps the calls in order, so a test sees both which one came and when.
struct Recorder : MessageBoxUIDelegate {
    std::vector<std::string> calls;
    void doAction() override { calls.push_back("doAction"); }
    void close() override { calls.push_back("close"); }
};

TEST_F(MessageBoxTest, TheCardIsLaidOutScaledAndFollowsItsText) {
    auto view = MessageBoxUIView::initWithFrame({0, 0, 320, 568});
    // The card is designed for a 360-wide screen and scaled to this one. On 320 points u is 0.889,
    // so 190 units become 168.9 points, and centring in 568 gives the top at 199.6.
    const double u = 320.0 / 360;
    expectNear({17.8, 199.6, 284.4, 168.9}, view->contentView()->frame());
    view->setSubtitle("短");
    EXPECT_EQ(platform::TextAlignment::Center, view->subtitleLabel()->textAlignment());
    const double h1 = view->subtitleLabel()->frame().size.height;
    // A subtitle adds its label's height times u, plus 5, and the card is centred again. A label
    // 18 high would make the card 168.9 + 16 + 5 = 189.9 high.
    expectNear({17.8, (568 - (190 * u + h1 * u + 5)) / 2, 284.4, 190 * u + h1 * u + 5}, view->contentView()->frame());
    // Three long runs with spaces between them force the text to wrap, which also switches the
    // alignment from centred to left.
    view->setSubtitle(std::string(40, 'x') + " " + std::string(40, 'y') + " " + std::string(40, 'z'));
    EXPECT_EQ(platform::TextAlignment::Left, view->subtitleLabel()->textAlignment());
    const double h2 = view->subtitleLabel()->frame().size.height;
    EXPECT_GT(h2, 30 * u);
    expectNear({17.8, (568 - (190 * u + h2 * u + 5)) / 2, 284.4, 190 * u + h2 * u + 5}, view->contentView()->frame());
    // The button follows the bottom edge: its top stays 66 units, about 58.7 points, above it
    // however tall the text makes the card.
    EXPECT_NEAR(190 * u + h2 * u + 5 - 20 * u - 46 * u, view->actionButton()->frame().origin.y, 0.05);
    view->setSubtitle("短");  // shrinks again
    EXPECT_NEAR(190 * u + h1 * u + 5, view->contentView()->frame().size.height, 0.05);

    std::vector<platform::Color> colours;
    for (int type : {0, 1, 2}) {
        view->setTitleType(type);
        colours.push_back(view->titleLabel()->textColor());
    }
    EXPECT_NE(colours[0], colours[1]);
    EXPECT_NE(colours[1], colours[2]);
    // A type above 2 takes the colour of type 2.
    view->setTitleType(3);
    EXPECT_EQ(colours[2], view->titleLabel()->textColor());
}

TEST_F(MessageBoxTest, ButtonsGoToTheDelegateElseTheBlocks) {
    auto view = MessageBoxUIView::initWithFrame({0, 0, 320, 568});
    view->actionClicked();  // nothing set: nothing happens
    view->closeView();
    std::vector<std::string> blocks;
    view->setAction([&] { blocks.push_back("action"); });
    view->setClose([&] { blocks.push_back("close"); });
    view->actionClicked();
    view->closeView();
    EXPECT_EQ((std::vector<std::string>{"action", "close"}), blocks);
    // With both blocks still set, the delegate alone must get the clicks.
    auto delegate = std::make_shared<Recorder>();
    view->setDelegate(delegate);
    view->actionClicked();
    view->closeView();
    EXPECT_EQ((std::vector<std::string>{"doAction", "close"}), delegate->calls);
    // Still the two entries from before, so the blocks were not called in addition to the
    // delegate.
    EXPECT_EQ(2u, blocks.size());
}

TEST_F(MessageBoxTest, TheCardSlidesOutLeftAndBackInFromTheRight) {
    auto view = MessageBoxUIView::initWithFrame({0, 0, 320, 568});
    window->addSubview(view);
    bool done = false;
    view->playLeftOutWithCompletion([&] { done = true; });
    // The slide has to be still running after 0.1 s and finished by 0.25 s in total.
    EventInjector::advanceClock(0.1);
    EXPECT_FALSE(done);
    EventInjector::advanceClock(0.15);
    EXPECT_TRUE(done);
    // After sliding out to the left the card is already parked at the right edge, half
    // transparent, which is where playRightIn starts from.
    EXPECT_EQ(320, view->contentView()->frame().origin.x);
    EXPECT_DOUBLE_EQ(0.5, view->contentView()->alpha());
    view->playRightIn();
    EventInjector::advanceClock(0.25);
    EXPECT_NEAR(17.8, view->contentView()->frame().origin.x, 0.05);
    EXPECT_DOUBLE_EQ(1, view->contentView()->alpha());
}

TEST_F(MessageBoxTest, CardsShowAnnouncementsFirstThenByPriorityThenNewestFirst) {
    // Each neighbouring pair tests one rule. "traffic" and "minutes" differ only in type; "news
    // p1" is newer than "news p0 old" (10 against 5) yet comes later, so priority outweighs date;
    // the two p0 cards differ only in date, and the newer one leads.
    const auto sorted =
        MessageBoxManager::sortArray({card("minutes", 0, 0, 10), card("traffic", 1, 0, 10), card("news p1", 2, 1, 10),
                                      card("news p0 old", 2, 0, 5), card("news p0 new", 2, 0, 20)});
    EXPECT_EQ((std::vector<std::string>{"news p0 new", "news p0 old", "news p1", "traffic", "minutes"}),
              titles(sorted));
}

TEST_F(MessageBoxTest, ABoxStepsThroughItsCardsAndKeepsThoseItDidNotReach) {
    // Equal priorities and the types 2, 1 and 0 fix the order as a, b, c, whatever dates the cards
    // receive.
    auto box = MessageBoxManager::shareInstance();
    box->addMessageWithTitleWithSubtitleWithTypeWithRigisterNumberWithPriority("a", "A", 2, "", 0);
    box->addMessageWithTitleWithSubtitleWithTypeWithRigisterNumberWithPriority("b", "B", 1, "", 0);
    box->addMessageWithTitleWithSubtitleWithTypeWithRigisterNumberWithPriority("c", "C", 0, "", 0);
    gather(*box);
    auto view = boxOnScreen();
    ASSERT_TRUE(view);
    EXPECT_EQ("a", view->title());
    EXPECT_EQ("1/3", view->leftPageHeader());
    EXPECT_EQ("下一条", view->actionTitle());
    ASSERT_TRUE(platform::pumpUntilIdle());
    // The card on screen has already left the store, although it has not been closed yet.
    EXPECT_EQ((std::vector<std::string>{"b", "c"}), titles(box->storedMessages()));
    // Closing on the first card keeps the other two for the next box.
    view->closeView();
    EventInjector::advanceClock(0.5);
    EXPECT_FALSE(boxOnScreen());
    MessageBoxManager::resetForTesting();  // the file is read again
    box = MessageBoxManager::shareInstance();
    EXPECT_EQ((std::vector<std::string>{"b", "c"}), titles(box->storedMessages()));

    // Added last, but its type 2 puts it before the stored b and c, so the new box mixes fresh and
    // kept cards.
    box->addMessageWithTitleWithSubtitleWithTypeWithRigisterNumberWithPriority("d", "D", 2, "", 0);
    gather(*box);
    view = boxOnScreen();
    ASSERT_TRUE(view);
    std::vector<std::string> steps;
    for (int i = 0; i < 3; ++i) {
        // Read before the click: the last card has another button text, and clicking it closes the
        // box instead of moving on.
        steps.push_back(view->leftPageHeader() + " " + view->title() + " " + view->actionTitle());
        view->actionClicked();
        // Lets the change to the next card, or the closing, finish before the view is read again.
        EventInjector::advanceClock(0.5);
    }
    EXPECT_EQ((std::vector<std::string>{"1/3 d 下一条", "2/3 b 下一条", "3/3 c 我知道了"}), steps);
    EXPECT_FALSE(boxOnScreen());
    ASSERT_TRUE(platform::pumpUntilIdle());
    EXPECT_TRUE(box->storedMessages().empty());
}

TEST_F(MessageBoxTest, ACardWaitsForItsAccountAndAGatheringWaitsForTheBoxOnScreen) {
    auto box = MessageBoxManager::shareInstance();
    box->addMessageWithTitleWithSubtitleWithTypeWithRigisterNumberWithPriority("for A", "", 2, kUserA, 0);
    // The card belongs to the other account. It must not be shown now, and must not be lost
    // either, since the next gathering under its own account shows it.
    useUser(kUserB);
    gather(*box);
    EXPECT_FALSE(boxOnScreen());
    useUser(kUserA);
    gather(*box);
    auto first = boxOnScreen();
    ASSERT_TRUE(first);
    EXPECT_EQ("for A", first->title());
    // A single card has no "1/1" header, and its button is already the closing one.
    EXPECT_EQ("", first->leftPageHeader());
    EXPECT_EQ("我知道了", first->actionTitle());

    // Logged out, the three-argument add is for any account.
    UserDefaultsManager::setBoolValueForKey(false, "ZUVI_USER_HAS_LOGIN");
    box->addMessageWithTitleWithSubtitleWithType("+5分钟", "bonus", 0);
    gather(*box);
    // The same object as before: the new gathering has neither replaced the box nor added its card
    // to it.
    EXPECT_EQ(first, boxOnScreen());  // the second box waits
    first->actionClicked();
    EventInjector::advanceClock(0.5);
    // Closing the first box releases the waiting gathering; its work has to be pumped and its box
    // given time before the second one can be found.
    ASSERT_TRUE(platform::pumpUntilIdle());
    EventInjector::advanceClock(0.5);
    auto second = boxOnScreen();
    ASSERT_TRUE(second);
    EXPECT_NE(first, second);
    EXPECT_EQ("+5分钟", second->title());
}

TEST_F(MessageBoxTest, ToastsJoinByTheirTagAndAreReportedOnceOnScreen) {
    PresentationSystem::resetForTesting();
    auto facade = PresentationSystem::sharedInstance();
    PelhamManager::resetForTesting();
    PelhamManager::adoptFacadeForTesting(facade);
    auto reports = std::make_shared<Reports>();
    auto set = std::make_shared<Presentations>(std::make_shared<GlobalStrategy>());
    // One set of reports for each tag, so every toast can be checked on its own.
    std::map<std::string, std::shared_ptr<Reports>> heard;
    for (const std::string tag : {"", "need_register", "other"}) {
        heard[tag] = std::make_shared<Reports>();
        auto toast = std::make_shared<RecordingToast<ExtensionStaticToast>>(heard[tag]);
        toast->setFeatureAndId(std::make_shared<ExtensionPointFeature>(platform::Value(
            platform::Value::Dictionary{{"fid", "t-" + tag}, {"extensionPoint", MessageBoxManager::kExtensionPoint}})));
        // The action writes to a separate set, which keeps the toasts' own reports free of its
        // entries.
        toast->setAction(std::make_shared<RecordingAction>(reports));
        toast->tag = tag;
        toast->display = "toast " + tag;
        set->toasts.push_back(toast);
    }
    auto histories = facade->getHistoryManager();
    if (!histories->histories) histories->setHistoriesWithHistories(std::make_shared<Histories>());
    facade->setNewPresentations(set);

    auto box = MessageBoxManager::shareInstance();
    box->addMessageWithTitleWithSubtitleWithTypeWithRigisterNumberWithPriority("local", "", 2, "", 0);
    UserDefaultsManager::setBoolValueForKey(false, "ZUVI_USER_HAS_LOGIN");
    gather(*box);
    auto view = boxOnScreen();
    ASSERT_TRUE(view);
    // Logged out, one toast joins the local card, which comes first; a second toast joins only
    // after login.
    EXPECT_EQ("1/2 local", view->leftPageHeader() + " " + view->title());
    EXPECT_TRUE(heard[""]->heard.empty());  // not reached yet
    view->closeView();                      // the toast stays unreported
    EventInjector::advanceClock(0.5);
    EXPECT_TRUE(heard[""]->heard.empty());

    UserDefaultsManager::setBoolValueForKey(true, "ZUVI_USER_HAS_LOGIN");
    // The local card was shown in the box before, so this gathering holds toasts alone.
    gather(*box);
    view = boxOnScreen();
    ASSERT_TRUE(view);
    std::vector<std::string> titlesShown;
    // Ends when the box goes away, with 3 as a limit in case it never does. The size check below
    // then proves that exactly two toasts were in it.
    for (int i = 0; i < 3 && boxOnScreen(); ++i) {
        titlesShown.push_back(view->title());
        view->actionClicked();
        EventInjector::advanceClock(0.5);
    }
    ASSERT_EQ(2u, titlesShown.size());
    // Only the prefix is compared, which leaves the order of the two toasts open.
    EXPECT_EQ("toast ", titlesShown[0].substr(0, 6));
    EXPECT_EQ("toast ", titlesShown[1].substr(0, 6));
    // One pair for each toast: the earlier box that was closed before reaching it has added
    // nothing.
    EXPECT_EQ((std::vector<std::string>{"shown", "closed"}), heard[""]->heard);
    EXPECT_EQ((std::vector<std::string>{"shown", "closed"}), heard["need_register"]->heard);
    EXPECT_TRUE(heard["other"]->heard.empty());
    // This class's TearDown does not reset these two, so the test does it here to keep its toasts
    // out of later tests.
    PelhamManager::resetForTesting();
    PresentationSystem::resetForTesting();
}

TEST_F(MessageBoxTest, ADamagedFileGivesAnEmptyList) {
    // SetUp has just reset the manager, so the file is in place before the first shareInstance
    // call of this test reads it.
    ASSERT_TRUE(
        platform::Files::writeFileAtomically(MessageBoxManager::getLocalPath(), platform::Value::Bytes{'b', 'a', 'd'}));
    EXPECT_TRUE(MessageBoxManager::shareInstance()->storedMessages().empty());
}

}  // namespace
