/*
 * Drives the call progress display through its show calls and checks the visible text, its colour,
 * the dots beside it and the circles around it. A text change takes time on the fake clock and
 * later ones queue behind it, so a check straight after a call tests a change that starts at once,
 * while a check after settle tests the end of a change or queue. The expected minutes, highlight
 * and circle colour depend on the call mode, the original minutes and the answer to the user
 * query, so the order of the calls in a test is part of its setup.
 */
#include "DisplaysFixture.h"
#include "app/calling/ui/displays/CallProceedingDisplay.h"
#include "app/calling/ui/views/CallingAnimateTextView.h"
#include "app/calling/ui/views/VoipTopSectionMiddleView.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

using platform::L;

namespace {

class CallProceedingDisplayTest : public DisplaysTest {
protected:
    void SetUp() override {
        DisplaysTest::SetUp();
        // 230 * 320 / 360 is about 204.4, which leaves about 57.8 points on either side of the
        // 320-point holder.
        const double side = 230 * 320 / 360.0;
        d = CallProceedingDisplay::initWithHostViewAndDisplayArea(holder, {(320 - side) / 2, 90, side, side});
    }
    CallingAnimateTextView& text() { return *d->stateView(); }
    platform::Color textColour() { return text().visibleLabel()->textColor(); }
    bool dotsShown() { return !text().indicatorLabel()->isHidden(); }
    // Lets the running change (and any queued) finish.
    static void settle() { advance(3.1); }
    static std::string freeCallText() { return L("voip_outgoing_zuvi_call1") + "\n" + L("voip_outgoing_zuvi_call2"); }
    // The number stands on a line of its own, and the space after the second line break belongs to
    // the expected text.
    static std::string minutesText(int m) {
        return L("voip_outgoing_remaining_time") + "\n" + std::to_string(m) + "\n " + L("minutes");
    }
    std::optional<platform::Color> circleColour() { return d->breathingView()->inner()->backgroundColor(); }
    static std::optional<platform::Color> style(const char* name) {
        return ZVDialerResourceManager::getColorForStyle(name);
    }
    std::shared_ptr<CallProceedingDisplay> d;
};

TEST_F(CallProceedingDisplayTest, CirclesHoldTheTextViewInTheirMiddle) {
    auto circles = d->breathingView();
    EXPECT_EQ(holder.get(), circles->superview().get());
    EXPECT_NE(nullptr, circles->innerImageView()->image());
    // The text view is about 44.4 points smaller than the circles, so t is 160 and the inset about
    // 22.2 on each side. Its frame is relative to the circles, which are its superview, not to the
    // holder.
    const double w = 230 * 320 / 360.0, t = w - 50 * 320 / 360.0;
    EXPECT_EQ((platform::Rect{(w - t) / 2, (w - t) / 2, t, t}), text().frame());
    EXPECT_EQ(circles.get(), text().superview().get());
}

TEST_F(CallProceedingDisplayTest, OutgoingCallToAProductUser) {
    // The modes used in these tests are 0 for a call-back, 1 for an incoming call and 2 for an
    // outgoing one.
    d->proceedingWithCallMode(2);
    EXPECT_TRUE(d->breathingView()->isBreathing());
    EXPECT_EQ(L("voip_outgoing_connect_server"), text().visibleText());
    EXPECT_EQ(platform::Color::rgba(0.2, 0.2, 0.2), textColour());
    EXPECT_TRUE(dotsShown());
    d->showQueryZuvi();
    // Finishing this change first lets the query result below start at once, which is why its text
    // is checked without another settle.
    settle();
    EXPECT_EQ(L("voip_outgoing_query_is_zuvi"), text().visibleText());
    d->setOriginalMinute(100);
    d->showQueryResultIsPalOrNot(true);
    EXPECT_EQ("对方是Zuvi用户", text().visibleText());
    EXPECT_EQ(CallProceedingDisplay::palColor(), textColour());
    EXPECT_EQ(platform::Color::rgba(15 / 255.0, 116 / 255.0, 217 / 255.0), CallProceedingDisplay::palColor());
    EXPECT_FALSE(dotsShown());
    EXPECT_EQ(platform::AffineTransform::scale(1.3, 1.3), text().visibleLabel()->transform());  // highlighted
    d->showRinging();  // queued behind the highlight; the dots come back as it starts
    EXPECT_FALSE(dotsShown());
    settle();
    EXPECT_EQ(L("voip_ringing"), text().visibleText());
    EXPECT_TRUE(dotsShown());
    d->showFreeCallShouldHighlight(true);
    EXPECT_EQ(freeCallText(), text().visibleText());
    EXPECT_FALSE(dotsShown());
    // The second line is the large one.
    const auto& runs = text().visibleLabel()->attributedText()->runs;
    // The text is split into one run per line, so the second run can carry its own font size,
    // about 30.2 points here.
    ASSERT_EQ(2u, runs.size());
    EXPECT_EQ(L("voip_outgoing_zuvi_call2"), runs[1].text);
    EXPECT_DOUBLE_EQ(34 * 320 / 360.0, runs[1].font->pointSize());
    EXPECT_FALSE(runs[1].color);
}

TEST_F(CallProceedingDisplayTest, OutgoingCallToANonUserShowsMinutes) {
    d->proceedingWithCallMode(2);
    d->showQueryZuvi();
    settle();
    // This count is the reference for the calls below: 100 equals it, 99 lies under it.
    d->setOriginalMinute(100);
    d->showQueryResultIsPalOrNot(false);
    EXPECT_EQ("对方非Zuvi用户", text().visibleText());
    EXPECT_EQ(platform::Color::rgba(0.2, 0.2, 0.2), textColour());
    EXPECT_FALSE(dotsShown());
    settle();
    d->showRinging();
    settle();
    d->showRemainingMinutes(100);  // as many as at the start: highlighted
    EXPECT_EQ(minutesText(100), text().visibleText());
    EXPECT_EQ(platform::AffineTransform::scale(1.3, 1.3), text().visibleLabel()->transform());
    EXPECT_FALSE(dotsShown());
    settle();
    d->showRemainingMinutes(99);  // a deducted minute: plain
    EXPECT_EQ(minutesText(99), text().visibleText());
    EXPECT_EQ(platform::AffineTransform::identity(), text().visibleLabel()->transform());
    EXPECT_EQ(style("outgoing_circle_inner_color"), circleColour());
    settle();
    d->showRemainingMinutes(4);  // below 5 on a free call: the circles turn and stay so
    EXPECT_EQ(style("outgoing_circle_error_color"), circleColour());
    settle();
    d->showRemainingMinutes(50);
    EXPECT_EQ(style("outgoing_circle_error_color"), circleColour());
}

// Ringing may be reported before the user query is answered; the late answer must still replace
// the ringing text.
TEST_F(CallProceedingDisplayTest, RingingBeforeTheAnswer) {
    d->proceedingWithCallMode(2);
    d->showQueryZuvi();
    settle();
    d->showPalNotDecide();
    EXPECT_EQ(L("voip_pal_not_decide"), text().visibleText());
    EXPECT_EQ(CallProceedingDisplay::palColor(), textColour());
    settle();
    d->showRinging();
    settle();
    EXPECT_EQ(L("voip_ringing"), text().visibleText());
    d->showQueryResultIsPalOrNot(true);
    settle();
    EXPECT_EQ("对方是Zuvi用户", text().visibleText());
}

TEST_F(CallProceedingDisplayTest, CallBackWaitsForTheCallAndKeepsItsColourWhenLow) {
    d->proceedingWithCallMode(0);
    EXPECT_EQ(L("voip_outgoing_connect_server"), text().visibleText());
    d->showQueryZuvi();
    d->setOriginalMinute(30);
    d->showQueryResultIsPalOrNot(false);
    d->setIsBackCall(true);
    d->showBackCallDecided();  // three changes queue and play one after the other
    // Two settles give the three queued changes 6.2 s on the fake clock to play out.
    settle();
    settle();
    EXPECT_EQ("等待400来电", text().visibleText());
    EXPECT_TRUE(dotsShown());
    d->showBackCall();
    settle();
    EXPECT_EQ("回拨模式", text().visibleText());
    // 3 is below the limit of 5 that turns the circles in an outgoing free call, but a call-back
    // keeps their normal colour.
    d->showRemainingMinutes(3);
    EXPECT_EQ(style("outgoing_circle_inner_color"), circleColour());
}

TEST_F(CallProceedingDisplayTest, IncomingFreeCall) {
    d->proceedingWithCallMode(1);
    EXPECT_EQ("Zuvi用户来电", text().visibleText());
    EXPECT_EQ(CallProceedingDisplay::palColor(), textColour());
    d->showFreeCallShouldHighlight(true);
    settle();
    EXPECT_EQ(freeCallText(), text().visibleText());
    // The colour given to the opening text of an incoming call must outlast the change to the
    // free-call note.
    EXPECT_EQ(CallProceedingDisplay::palColor(), textColour());
}

TEST_F(CallProceedingDisplayTest, MinutesAreStyledAtTheirFirstOccurrence) {
    // -1 checks that the minus sign is styled together with its digit. The three runs are the text
    // before the number, the number and the unit.
    for (int m : {12, -1}) {
        // This local hides the fixture's text() helper inside the loop.
        auto text = d->getRemainningMinutes(m);
        EXPECT_EQ(minutesText(m), text.string());
        ASSERT_EQ(3u, text.runs.size());
        EXPECT_EQ(std::to_string(m), text.runs[1].text);
        EXPECT_DOUBLE_EQ(34 * 320 / 360.0, text.runs[1].font->pointSize());
        EXPECT_EQ(style("outgoing_circle_minutes_color"), text.runs[1].color);
    }
}

TEST_F(CallProceedingDisplayTest, APromotionAlternatesWithTheMinutes) {
    d->proceedingWithCallMode(2);
    d->setOriginalMinute(100);
    d->checkExchangeDisplayPromotionWithRemainingMinu(100);  // no promotion: nothing changes
    // A second call covers the other turn of the alternation, so neither turn may change the text.
    d->checkExchangeDisplayPromotionWithRemainingMinu(100);
    EXPECT_FALSE(d->displayingPromotion());
    EXPECT_EQ(L("voip_outgoing_connect_server"), text().visibleText());

    d->setPromotion("充值送时长");
    // Collecting the text after each turn lets one comparison prove both that the promotion comes
    // first and that the two keep alternating.
    std::vector<std::string> shown;
    for (int i = 0; i < 4; ++i) {
        d->checkExchangeDisplayPromotionWithRemainingMinu(98);
        advance(3);  // the screen asks every 3 s
        shown.push_back(text().visibleText());
    }
    EXPECT_EQ((std::vector<std::string>{"充值送时长", minutesText(98), "充值送时长", minutesText(98)}), shown);
    d->showQueryResultIsPalOrNot(true);
    advance(3);
    d->checkExchangeDisplayPromotionWithRemainingMinu(98);
    // Two calls cover a promotion turn and a minutes turn; the later one is the last to play, so
    // its text is what remains after settling.
    d->checkExchangeDisplayPromotionWithRemainingMinu(98);
    settle();
    settle();
    EXPECT_EQ(freeCallText(), text().visibleText());  // a product user gets the free-call note
}

TEST_F(CallProceedingDisplayTest, HidingStoppingAndErrors) {
    d->proceedingWithCallMode(2);
    d->hideDisplay();
    // No time passes between hiding and showing, so the later call has to win over a fade that has
    // only just begun.
    d->showDisplay();
    advance(0.6);
    EXPECT_EQ(1, d->breathingView()->alpha());
    EXPECT_EQ(1, text().alpha());

    d->stop();
    EXPECT_FALSE(d->breathingView()->isBreathing());

    d->animateIndicator();
    EXPECT_EQ(".", text().indicatorLabel()->text());
    d->showErrorInfo("网络异常");
    // The wait is 0.2 s and not a settle, so the test fails if an error is made to wait its turn
    // like an ordinary text.
    advance(0.2);
    EXPECT_EQ("网络异常", text().visibleText());
    EXPECT_EQ(CallProceedingDisplay::errorColor(), textColour());
    EXPECT_FALSE(dotsShown());
    d->showRinging();  // frozen
    // Settling gives a queued change time to appear, which proves that the ringing call was
    // dropped and not merely delayed.
    settle();
    EXPECT_EQ("网络异常", text().visibleText());
}

TEST_F(CallProceedingDisplayTest, FeeReminderFliesTheDeductionToItsNotice) {
    d->setOriginalMinute(10);
    // The label shows the difference from the original minutes: 8 - 10 = -2.
    d->showCallFeeRemindWithRemainingMin(8);
    auto reminder = d->reminderView();
    ASSERT_TRUE(reminder);
    EXPECT_EQ(holder.get(), reminder->superview().get());
    // The notice is 108 * s = 96 points wide. Its right edge lies 20 points beyond that of the
    // circles and its top is level with theirs.
    const auto circles = d->breathingView()->frame();
    const double s = 320 / 360.0;
    EXPECT_EQ(
        (platform::Rect{circles.origin.x + circles.size.width + 20 - 108 * s, circles.origin.y, 108 * s, 107 * s}),
        reminder->frame());
    ASSERT_TRUE(d->reminderLabel());
    EXPECT_EQ("-2", d->reminderLabel()->text());
    // By now the flight is over: the label has reached the notice's centre and faded out, while
    // the notice itself stays visible.
    advance(1.6);
    EXPECT_EQ(1, reminder->alpha());
    EXPECT_EQ(0, d->reminderLabel()->alpha());
    EXPECT_EQ(reminder->center(), d->reminderLabel()->center());
}

}  // namespace
