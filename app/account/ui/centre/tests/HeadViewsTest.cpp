// The head views and their factory: the type for each account state, the kept views, the
// shrinking at the offsets that matter (with the header offset of both system versions),
// the minutes and traffic texts and the jumps through the login contract.
#include <cmath>

#include "CentreFixture.h"
#include "app/account/ui/centre/HeadViewFactory.h"
#include "app/account/ui/centre/JustMinutesHeadView.h"
#include "app/account/ui/centre/LogoutHeadView.h"
#include "app/account/ui/centre/MinutesAndFlowHeadView.h"
#include "app/account/ui/centre/MinutesText.h"
#include "app/account/ui/centre/NewerHeadView.h"
#include "app/foundation/UserDefaultsManager.h"
#include "app/uikit/ScreenMetrics.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace {

// The free-call settings page lies above the login contract: a page of its class name.
class FreeCallPageDouble : public platform::ViewController {
public:
    // Two tests below install this page as accountPages_.freeCallPage and then expect
    // LoginController::isFreeCallPage to accept what lies on top of the navigation stack.
    std::string className() const override { return "EditVoipViewController"; }
};

using UDM = UserDefaultsManager;

// Counts the calls a head makes to its page. answersChoose plays a page that does not implement
// the optional photo callback: while it is false, chooses must not rise.
class RecordingPage : public PCHeadViewDelegate {
public:
    void goBack() override { ++backs; }
    bool respondsToChooseUserPhoto() const override { return answersChoose; }
    void chooseUserPhoto() override { ++chooses; }
    bool answersChoose = true;
    int backs = 0, chooses = 0;
};

class HeadViewsTest : public CentreTest {
protected:
    // The a entry of the affine transform is its horizontal scale: 1 is the full avatar, 0 one
    // shrunk to nothing.
    static double scaleOf(const AbsHeadView& head) { return head.shrunkView()->transform().a; }
    // The fixture holds the page for the length of the test, and gtest builds a new fixture for
    // each test, so the counters start at 0.
    std::shared_ptr<RecordingPage> page = std::make_shared<RecordingPage>();
};

// While logged in, the sign of the bonus decides first: 5 gives type 3 and -1 gives type 2
// whatever the traffic news says. With a bonus of 0 or none stored, the traffic news decides, and
// just a stored NO gives type 3; an unknown value counts like YES.
TEST_F(HeadViewsTest, TypeFollowsTheAccountState) {
    const struct {
        const char* name;
        bool login, firstLogined;
        // An empty optional means that the key is absent, which is a different case from a stored
        // 0 or NO.
        std::optional<int> bonus;
        std::optional<bool> trafficNew;
        int type;
    } rows[] = {{"fresh installation", false, false, {}, {}, 0},
                {"logged out after a login", false, true, {}, {}, 1},
                {"no bonus, traffic news unknown", true, false, 0, {}, 2},
                {"no bonus, traffic news YES", true, false, 0, true, 2},
                {"no bonus, traffic news NO", true, false, 0, false, 3},
                {"no bonus stored, traffic news NO", true, false, {}, false, 3},
                {"positive bonus", true, false, 5, true, 3},
                {"negative bonus", true, false, -1, false, 2}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        UDM::setBoolValueForKey(r.login, "ZUVI_USER_HAS_LOGIN");
        UDM::setBoolValueForKey(r.firstLogined, "VOIP_FIRST_LOGINED");
        // The rows share one defaults store, so an absent value has to be removed. Otherwise the
        // row "no bonus stored" would run with the 0 left by the row before it.
        if (r.bonus)
            UDM::setIntValueForKey(*r.bonus, "FLOW_BONUS");
        else
            UDM::removeObjectForKey("FLOW_BONUS");
        if (r.trafficNew)
            UDM::setBoolValueForKey(*r.trafficNew, "FLOW_TRAFFIC_NEW");
        else
            UDM::removeObjectForKey("FLOW_TRAFFIC_NEW");
        EXPECT_EQ(r.type, HeadViewFactory::getCurrentViewIndex());
    }
}

TEST_F(HeadViewsTest, FactoryKeepsOneOfEachKindFedAndReset) {
    HeadViewFactory factory;
    // Neither login key is stored at this point, which is the state of type 0.
    auto newer = factory.getPersonalCenterHeadViewWithDelegate(page);
    EXPECT_TRUE(std::dynamic_pointer_cast<NewerHeadView>(newer));
    EXPECT_EQ(page, newer->headViewDelegate());
    EXPECT_FALSE(factory.needToChangeHeadView());

    // Logged in without traffic: the minutes head, fed with the default 600 minutes.
    UDM::setBoolValueForKey(true, "ZUVI_USER_HAS_LOGIN");
    // The answer turns true as soon as the stored state no longer fits the head handed out last;
    // no new head has been asked for yet.
    EXPECT_TRUE(factory.needToChangeHeadView());
    auto minutes = std::dynamic_pointer_cast<JustMinutesHeadView>(factory.getPersonalCenterHeadViewWithDelegate(page));
    ASSERT_TRUE(minutes);
    EXPECT_EQ("600 分钟", minutes->mainTextLabel()->attributedText()->string());

    // Handed out again: the same view, shrunk back, photo set again, figures refreshed.
    minutes->doShrunkWithYOffset(120);
    // The profile and the balance change behind the factory's back, so the checks below can pass
    // only if handing the head out reads both again.
    UDM::setObjectForKey(platform::Value("person_comet"), "PERSON_PROFILE_URL");
    UDM::setIntValueForKey(42, "VOIP_BALANCE");
    int refreshes = 0;
    // The observer is registered after the first two heads were made, so the count covers just the
    // one hand-out that follows.
    auto token = platform::NotificationCenter::defaultCenter().addObserver(
        nullptr, PERSONAL_IMAGE_REFRESH, nullptr, [&](const platform::Notification&) { ++refreshes; });
    auto again = factory.getPersonalCenterHeadViewWithDelegate(page);
    // The block captures the local refreshes by reference, so it must be gone before the test
    // ends; a later post would otherwise write to a dead variable.
    platform::NotificationCenter::defaultCenter().removeObserverToken(token);
    EXPECT_EQ(minutes, again);
    EXPECT_EQ(1, refreshes);
    // The offset of 120 had left the head 254 - 120 = 134 high with an avatar of scale 0, so 254
    // and 1 show that the shrinking was undone.
    EXPECT_EQ(254, again->frame().size.height);
    EXPECT_DOUBLE_EQ(1, scaleOf(*again));
    EXPECT_TRUE(
        samePicture(ZVDialerResourceManager::getImage("personal_center_icon_3@2x.png"), again->imageView()->image()));
    EXPECT_EQ("42 分钟", minutes->mainTextLabel()->attributedText()->string());

    // The traffic head gets minutes then traffic; updateRegisterHeadView feeds it again.
    UDM::setIntValueForKey(300, "FLOW_BONUS");
    // A positive bonus moves the account from type 2 to type 3, so a different kind of head is
    // handed out although the user is still logged in.
    auto flow = std::dynamic_pointer_cast<MinutesAndFlowHeadView>(factory.getPersonalCenterHeadViewWithDelegate(page));
    ASSERT_TRUE(flow);
    EXPECT_EQ("300MB", flow->mainFlowLabel()->text());
    // Going from 300 to 301 keeps the type, so the update has to feed the head in place. The
    // pointer comparison below checks that no second one was made.
    UDM::setIntValueForKey(301, "FLOW_BONUS");
    factory.updateRegisterHeadView();
    EXPECT_EQ("301MB", flow->mainFlowLabel()->text());
    EXPECT_EQ(flow, factory.getLastHeadView());
    // The minutes heads answer their fade.
    EXPECT_DOUBLE_EQ(1 - (24.5 - 69) / 92, factory.doShrunkWithYOffset(24.5));
    // The answer above is 1 + 44.5 / 92, about 1.48: the fade is handed back without a cap at 1.
    // The avatar follows its own range, where 24.5 of 49 points is half.
    EXPECT_DOUBLE_EQ(0.5, scaleOf(*flow));

    // Back to logged out: the newer head made first is handed out again.
    UDM::removeObjectForKey("ZUVI_USER_HAS_LOGIN");
    // VOIP_FIRST_LOGINED was not set in this test, so dropping the login key leads back to type 0
    // and not to type 1. Comparing the pointers proves that the factory kept the first head while
    // two others were in use.
    EXPECT_EQ(newer, factory.getPersonalCenterHeadViewWithDelegate(page));
}

TEST_F(HeadViewsTest, AvatarShrinksOverTheFirst49Points) {
    auto head = JustMinutesHeadView::init();
    // The scale is 1 - offset / 49, held between 0 and 1: 24.5 gives 0.5, pulling down by 5 does
    // not enlarge the avatar, and 400 does not turn the scale negative.
    const std::pair<double, double> rows[] = {{-5, 1}, {0, 1}, {24.5, 0.5}, {49, 0}, {400, 0}};
    for (const auto& [offset, scale] : rows) {
        // The qualified call bypasses virtual dispatch, so the base class's avatar scaling is
        // tested without what the minutes head adds to it.
        head->AbsHeadView::doShrunkWithYOffset(offset);
        EXPECT_DOUBLE_EQ(scale, scaleOf(*head)) << offset;
    }
    // The minutes head's lines shrink with the avatar.
    head->doShrunkWithYOffset(24.5);
    // One line is checked by its horizontal scale a and the other by its vertical scale d, so a
    // change that scales in one direction alone is noticed.
    EXPECT_DOUBLE_EQ(0.5, head->firstLine()->transform().a);
    EXPECT_DOUBLE_EQ(0.5, head->secondLine()->transform().d);
}

TEST_F(HeadViewsTest, NewerHeadShrinksAndFades) {
    for (const char* version : {"6.1", "8.4"}) {
        SCOPED_TRACE(version);
        platform::Device::setSystemVersion(version);
        // Read after the version is set, because the offset depends on it; the head is also built
        // after that, so both use the same version.
        const double top = headerBarTopOffset();
        auto head = NewerHeadView::init();
        // Of the 300 points the head may lose 255 - top, which leaves 45 + top.
        EXPECT_DOUBLE_EQ(255 - top, head->getShrunkedHeight());
        // Unshrunk: labels at 182, 209 and 259, alphas 1, 1 and 0.95, 300 high.
        EXPECT_NEAR(1.75, head->doShrunkWithYOffset(0), 1e-9);
        // These are the resting positions from which the later offsets are subtracted.
        EXPECT_EQ(182, head->firstLabel()->frame().origin.y);
        EXPECT_EQ(209, head->secondLabel()->frame().origin.y);
        EXPECT_EQ(259, head->button()->frame().origin.y);
        // The answer was 1.75, yet a label's alpha stops at 1; the button has its own, slightly
        // lower alpha at rest.
        EXPECT_DOUBLE_EQ(1, head->firstLabel()->alpha());
        EXPECT_DOUBLE_EQ(1, head->secondLabel()->alpha());
        EXPECT_NEAR(0.95, head->button()->alpha(), 1e-9);
        EXPECT_EQ(300, head->frame().size.height);
        // From 92 the labels stay at 90.
        head->doShrunkWithYOffset(150);
        // The label rises with the scroll until it has moved 92 points, 182 - 92 = 90. At 150 it
        // would otherwise be at 32.
        EXPECT_EQ(90, head->firstLabel()->frame().origin.y);
        // The button stops after the same 92 points, 259 - 92 = 167, and so keeps its distance to
        // the labels.
        EXPECT_EQ(167, head->button()->frame().origin.y);
        // The height goes on shrinking after the labels have stopped: 300 - 150.
        EXPECT_EQ(150, head->frame().size.height);
        // The fade reaches 0 beyond 227.7.
        EXPECT_GT(head->doShrunkWithYOffset(227.5), 0.1);
        // The answer is still above 0.1 at 227.5 and exactly 0 half a point later, so the fade
        // ends with a small jump and does not glide to 0.
        EXPECT_EQ(0, head->doShrunkWithYOffset(228));
        EXPECT_EQ(0, head->firstLabel()->alpha());
        // Beyond the shrink distance counts as the distance.
        head->doShrunkWithYOffset(1000);
        // Gives 45 + top. Without the limit an offset of 1000 would make the height negative.
        EXPECT_EQ(300 - (255 - top), head->frame().size.height);
    }
}

TEST_F(HeadViewsTest, MinutesHeadsPinTheirBodyAndFade) {
    for (const char* version : {"6.1", "8.4"}) {
        SCOPED_TRACE(version);
        platform::Device::setSystemVersion(version);
        const double top = headerBarTopOffset();
        auto just = JustMinutesHeadView::init();
        auto both = MinutesAndFlowHeadView::init();
        // Both kinds of minutes head must obey the same numbers, so one set of checks runs over
        // the two through the base pointer.
        for (const std::shared_ptr<AbsHeadView>& head :
             {std::shared_ptr<AbsHeadView>(just), std::shared_ptr<AbsHeadView>(both)}) {
            SCOPED_TRACE(head->className());
            // The body is fetched from the concrete head; comparing the pointers tells which of
            // the two this turn holds.
            auto body = just == head ? just->bodyFrame() : both->bodyFrame();
            const double w = head->frame().size.width;
            // Of 254 points 45 + top remain, the same rest as for the newer head.
            EXPECT_DOUBLE_EQ(209 - top, head->getShrunkedHeight());
            // The fade is 1 - (offset - 69) / 92, so it passes through exactly 1 at 69.
            EXPECT_DOUBLE_EQ(1, head->doShrunkWithYOffset(69));
            // The body's top is 162 - offset, here 93, and its 92 points reach down to the bottom
            // edge of the head at 254 - 69 = 185.
            EXPECT_EQ((platform::Rect{0, 93, w, 92}), body->frame());
            head->doShrunkWithYOffset(96);
            // One point before the pin the body still moves and keeps its height: 162 - 96 = 66.
            EXPECT_EQ((platform::Rect{0, 66, w, 92}), body->frame());
            // From 97 the body is pinned at 65 and as high as the head.
            head->doShrunkWithYOffset(97);
            // At the pin the height jumps from 92 to 254 - 97 = 157. One point less of offset
            // gives the frame checked above, so both sides of the limit are covered.
            EXPECT_EQ((platform::Rect{0, 65, w, 157}), body->frame());
            EXPECT_EQ(157, head->frame().size.height);
            EXPECT_GT(head->doShrunkWithYOffset(151.7), 0.1);
            // At 151.7 the formula gives 1 - 82.7 / 92, about 0.101, and at 151.9 about 0.099,
            // which is answered as 0. The plain formula would reach 0 at 161.
            EXPECT_EQ(0, head->doShrunkWithYOffset(151.9));
            EXPECT_EQ(0, body->alpha());
            head->doShrunkWithYOffset(-10);
            // A negative offset counts as 0, so pulling down does not stretch the head to 264.
            EXPECT_EQ(254, head->frame().size.height);
        }
    }
}

TEST_F(HeadViewsTest, LogoutHeadShrinksNoFurtherThanItsDistance) {
    for (const char* version : {"6.1", "8.4"}) {
        SCOPED_TRACE(version);
        platform::Device::setSystemVersion(version);
        auto a = LogoutHeadView::init();
        auto b = LogoutHeadView::init();
        // One head is scrolled far past its distance and the other exactly to it. Equal answers
        // and frames show the limit without writing its value here.
        EXPECT_EQ(a->doShrunkWithYOffset(400), b->doShrunkWithYOffset(a->getShrunkedHeight()));
        EXPECT_EQ(a->frame(), b->frame());
        EXPECT_EQ(a->button()->frame(), b->button()->frame());
        // The button stops at 90, where the newer head's first label stops too.
        EXPECT_EQ(90, a->button()->frame().origin.y);
        a->doShrunkWithYOffset(-3);
        EXPECT_EQ(254, a->frame().size.height);
        // The same head comes back from full shrinking to its resting layout, so positions are
        // worked out from the offset and not added up from call to call.
        EXPECT_EQ(197, a->button()->frame().origin.y);
        EXPECT_DOUBLE_EQ(1, a->button()->alpha());
    }
}

TEST_F(HeadViewsTest, MinutesAndTrafficTexts) {
    const struct {
        int32_t minutes;
        const char* text;
        // Counts the leading characters set in the larger font. For 600 these are the 3 digits,
        // but for 10000 the count of 6 covers "9999+" and the space after it.
        int large;
    } rows[] = {
        {600, "600 分钟", 3}, {0, "0 分钟", 1}, {9999, "9999 分钟", 4}, {10000, "9999+ 分钟", 6}, {-1, "-1 分钟", 2}};
    auto just = JustMinutesHeadView::init();
    auto both = MinutesAndFlowHeadView::init();
    for (const auto& r : rows) {
        SCOPED_TRACE(r.minutes);
        EXPECT_EQ(r.large, minutes_text::largeCharacters(r.minutes));
        just->setMinutes(r.minutes);
        both->setMinutes(r.minutes);
        for (const auto& text :
             {*just->mainTextLabel()->attributedText(), *both->mainMinutesLabel()->attributedText()}) {
            EXPECT_EQ(r.text, text.string());
            ASSERT_EQ(2u, text.runs.size());
            // substr counts bytes. That matches the character count here because digits, sign,
            // plus and space take one byte each in UTF-8; the wider characters fall into the
            // second run.
            EXPECT_EQ(std::string(r.text).substr(0, static_cast<size_t>(r.large)), text.runs[0].text);
        }
        const auto& justRuns = just->mainTextLabel()->attributedText()->runs;
        // The single column keeps its sizes in each row of the table, the capped one included.
        EXPECT_EQ(30, justRuns[0].font->pointSize());
        EXPECT_EQ(28, justRuns[1].font->pointSize());
        const auto& bothRuns = both->mainMinutesLabel()->attributedText()->runs;
        // 9999 is still written in full; 10000 is the first capped value. Its longer text gets
        // smaller fonts in the head with two columns.
        const bool capped = r.minutes > 9999;
        EXPECT_EQ(capped ? 22 : 30, bothRuns[0].font->pointSize());
        EXPECT_EQ(capped ? 18 : 26, bothRuns[1].font->pointSize());
        EXPECT_EQ("Helvetica-Light", bothRuns[0].font->name());
        // Both columns keep one size.
        EXPECT_EQ(both->mainMinutesLabel()->font(), both->mainFlowLabel()->font());
    }
    // The traffic figure has the same limit as the minutes: 9999 in full, 10000 capped.
    both->setFlow(9999);
    EXPECT_EQ("9999MB", both->mainFlowLabel()->text());
    both->setFlow(10000);
    EXPECT_EQ("9999+MB", both->mainFlowLabel()->text());
}

TEST_F(HeadViewsTest, JumpsGoThroughTheLoginContract) {
    auto newer = NewerHeadView::init();
    auto logout = LogoutHeadView::init();
    auto both = MinutesAndFlowHeadView::init();
    // Logged out: the login page opens with each origin.
    newer->goToRegister();
    logout->goToRegister();
    both->jumpToVOIP();
    both->jumpToFlow();
    // The two register jumps share one origin, while the head with two columns names the column
    // that was pressed.
    EXPECT_EQ((std::vector<std::string>{"personal_center_head", "personal_center_head", "personal_center_voip",
                                        "personal_center_flow"}),
              loginOrigins);
    // Logged in: the free-call settings page opens; the traffic delegate is the wallet's kind
    // (it marks the traffic business known).
    accountPages_.freeCallPage = [] { return std::make_shared<FreeCallPageDouble>(); };
    // With the login key set, the same two jumps must take the other branch of the contract.
    UDM::setBoolValueForKey(true, "ZUVI_USER_HAS_LOGIN");
    both->jumpToVOIP();
    settle();
    EXPECT_TRUE(LoginController::isFreeCallPage(navigation->topViewController()));
    // Checked before the traffic jump, so that the true below can come from jumpToFlow alone.
    EXPECT_FALSE(UDM::boolValueForKey("CALL_FLOW_BUSINESS_KNOWN"));
    both->jumpToFlow();
    EXPECT_TRUE(UDM::boolValueForKey("CALL_FLOW_BUSINESS_KNOWN"));
    // Still the four origins from the logged-out part: no login page was opened after the login.
    EXPECT_EQ(4u, loginOrigins.size());
}

TEST_F(HeadViewsTest, TouchesOnTheHeads) {
    UDM::removeObjectForKey("ZUVI_USER_HAS_LOGIN");
    auto newer = NewerHeadView::init();
    newer->setHeadViewDelegate(page);
    // The head has to be on the window, because the injected touches are aimed at window
    // coordinates.
    window->addSubview(newer);
    // A touch-down on the body starts the login before the finger lifts.
    const int touch = platform::EventInjector::touchDown({30, 150});
    // Checked between touch-down and touch-up, which is what proves that the login does not wait
    // for the release.
    EXPECT_EQ(1u, loginOrigins.size());
    // Ends the touch, so that the taps below do not run beside a finger that is still down.
    platform::EventInjector::touchUp(touch);
    // The back button tells the page; the settings button opens the settings page.
    platform::EventInjector::tap({25, 42});
    EXPECT_EQ(1, page->backs);
    // Answers the settings route with a bare page and keeps the request in made, where its
    // pageType can be read.
    ScopedRoute<route::Settings> settings(
        [](const route::Settings&) { return std::make_shared<platform::ViewController>(); });
    platform::EventInjector::tap({screenWidth() - 44, 42});
    ASSERT_EQ(1u, settings.made.size());
    EXPECT_EQ(0, settings.made.front().pageType);  // the main settings page
    // Taken off the window so that the next taps meet one head and not two.
    newer->removeFromSuperview();

    // The avatar of a minutes head opens the chooser over the first window, after asking the page.
    UDM::setBoolValueForKey(true, "ZUVI_USER_HAS_LOGIN");
    auto just = JustMinutesHeadView::init();
    just->setHeadViewDelegate(page);
    window->addSubview(just);
    platform::EventInjector::tap({screenWidth() / 2, 113});
    EXPECT_EQ(1, page->chooses);
    // The last subview is drawn on top, so the chooser lies above the head.
    EXPECT_EQ("PhotoSelectView", window->subviews().back()->className());
    // A page that does not answer is not asked; the chooser opens anyway.
    page->answersChoose = false;
    // Called directly and not by a tap, since the chooser opened before is still on the window.
    just->gotoSelectPhoto();
    EXPECT_EQ(1, page->chooses);
    // The minutes body opens the free-call settings.
    accountPages_.freeCallPage = [] { return std::make_shared<FreeCallPageDouble>(); };
    // Walks a copy of the list, because removeFromSuperview changes the window's own list during
    // the loop. The chooser has to go before the tap on the body under it.
    for (const auto& sub : std::vector<std::shared_ptr<platform::View>>(window->subviews()))
        if (sub->className() == "PhotoSelectView") sub->removeFromSuperview();
    platform::EventInjector::tap({screenWidth() / 2, 200});
    // The one origin is from the touch on the newer head; a logged-in tap asks for no login.
    EXPECT_EQ(1u, loginOrigins.size());
    settle();
    EXPECT_TRUE(LoginController::isFreeCallPage(navigation->topViewController()));
}

TEST_F(HeadViewsTest, SkinChangeBeforeAndAfterTheParts) {
    // selfSkinChange runs during construction, before any part exists; later it re-applies
    // the photo and the colours without changing the texts.
    auto just = JustMinutesHeadView::init();
    just->setMinutes(600);
    EXPECT_TRUE(just->selfSkinChange(""));
    // The text carries colours as well as words, so this checks that colouring it again does not
    // lose the figure.
    EXPECT_EQ("600 分钟", just->mainTextLabel()->attributedText()->string());
    auto newer = NewerHeadView::init();
    EXPECT_TRUE(newer->selfSkinChange(""));
    const auto& runs = newer->secondLabel()->attributedText()->runs;
    // The asserted count guards the indexing below: the figure 500 is a run of its own between two
    // others, with its own font size.
    ASSERT_EQ(3u, runs.size());
    EXPECT_EQ("500", runs[1].text);
    EXPECT_EQ(30, runs[1].font->pointSize());
    // Covers both heads at once, their construction as well as the skin changes after it.
    EXPECT_TRUE(ZVDialerResourceManager::sharedManager().takeMisses().empty());
}

}  // namespace
