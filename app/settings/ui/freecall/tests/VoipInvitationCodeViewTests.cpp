/*
 * Drives the invitation code popup over an open settings page with injected keys, taps and drags.
 * Text typed into the field goes through the button to the loopback server, where codes() shows
 * what arrived; the answer comes back as the popup's label text and colour or as an alert. An
 * accepted code also makes the page take a new balance from the account answer. Prepared answers
 * have to be in place before submit(), which sends the request and waits for the reply.
 */
#include <string>

#include "SettingsFixture.h"
#include "app/account/ui/topsection/WaveTopSectionView.h"
#include "app/uikit/controls/CustomInputTextFiled.h"
#include "platform/base/Utf.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

using platform::Value;

namespace {

class InvitationTest : public SettingsPageTest {
protected:
    void SetUp() override {
        SettingsPageTest::SetUp();
        open();
        page->showInvitationCodeView();
        // The popup is added last and so lies on top. The cast gives null if another kind of view
        // is there, and the ASSERT then stops the test before its body.
        popup = std::dynamic_pointer_cast<VoipInvitationCodeView>(page->view()->subviews().back());
        ASSERT_NE(nullptr, popup);
        // Lets the board's slide finish on the fake clock, so the tests see its resting frame.
        advance(0.2);
    }
    // Drops the test's own reference first, so the popup is not kept alive past the page when the
    // base tears down.
    void TearDown() override {
        popup.reset();
        SettingsPageTest::TearDown();
    }
    void focus() { ASSERT_TRUE(popup->inputField()->becomeFirstResponder()); }
    std::string text() const { return popup->inputField()->text(); }
    // Taps at the button's place on the screen, worked out at the time of the call since the board
    // moves with the keyboard. The tap goes through the window, so the test covers the button's
    // wiring as well as the request.
    void submit() {
        platform::EventInjector::tap(centre(*popup->textFiledButton()));
        settle();
    }

    std::shared_ptr<VoipInvitationCodeView> popup;
};

TEST_F(InvitationTest, BoardSlidesUpAboveTheBarAndTheButtonWaitsForText) {
    EXPECT_EQ((platform::Rect{0, 568 - 200, 320, 200}), popup->boardView()->frame());
    EXPECT_EQ((platform::Rect{0, 132, 320, 72}), popup->closeButton()->frame());
    EXPECT_FALSE(popup->textFiledButton()->isEnabled());
    focus();
    platform::EventInjector::typeText("a");
    EXPECT_TRUE(popup->textFiledButton()->isEnabled());
    platform::EventInjector::pressDeleteKey();
    EXPECT_FALSE(popup->textFiledButton()->isEnabled());
}

TEST_F(InvitationTest, CodesKeepThirtyCharactersAndNeverHalfACharacter) {
    focus();
    const std::string thirty = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123";
    platform::EventInjector::typeText(thirty);
    platform::EventInjector::typeText("X");  // a 31st at the end
    EXPECT_EQ(thirty, text());

    // In the middle: the first 30 of the text with the new character in it.
    popup->inputField()->setSelectedRange({0, 0});
    // At the front the limit works differently from the end: the new character is accepted and the
    // last one, "3", falls off.
    platform::EventInjector::typeText("Z");
    EXPECT_EQ("Z" + thirty.substr(0, 29), text());

    // A paste of 40 into a field of 10 keeps the first 30 of the whole; an emoji across the
    // 30th unit goes whole.
    popup->inputField()->setText("0123456789");
    popup->inputField()->setSelectedRange({10, 0});
    // The field's 10 characters and the 19 letters up to "s" make 29. The emoji would take units
    // 30 and 31, so the cut falls before it and the text ends at 29.
    popup->inputField()->insertText("abcdefghijklmnopqrs😀uvwxyzabcdefghijklm");  // one paste
    EXPECT_EQ("0123456789abcdefghijklmnopqrs", text());
    EXPECT_EQ(29u, platform::text::utf16Length(text()));
    EXPECT_TRUE(platform::text::isValidUtf8(text()));
}

TEST_F(InvitationTest, ACodeGoesInUpperCaseAndAnAcceptedOneMovesThePagesBalance) {
    focus();
    platform::EventInjector::typeText("friend42");
    setCodeAnswer({Value(2000), Value(30), Value("邀请码使用成功")});
    answer = 2000;
    // The shown balance comes from the account answer, not from the reward of 30: 630 minutes are
    // sent as 37800 seconds and show as 630 again.
    answerBalance = 630;
    submit();
    EXPECT_EQ(std::vector<std::string>{"FRIEND42"}, codes());
    EXPECT_EQ("邀请码使用成功", popup->alertLabel()->text());
    EXPECT_EQ(ZVDialerResourceManager::getColorForStyle("voip_alert_view_ok_text_color"),
              popup->alertLabel()->textColor());
    EXPECT_EQ(630, page->topSectionView()->waveNumber());
    EXPECT_FALSE(popup->indicator()->isAnimating());
    EXPECT_TRUE(popup->textFiledButton()->isEnabled());
    EXPECT_FALSE(popup->inputField()->isFirstResponder());          // the keyboard closed
    EXPECT_EQ(popup.get(), page->view()->subviews().back().get());  // still open

    // Refused: the server's message in the plain colour.
    setCodeAnswer({Value(2003), Value(5), Value("邀请码无效")});
    submit();
    EXPECT_EQ("邀请码无效", popup->alertLabel()->text());
    EXPECT_EQ(ZVDialerResourceManager::getColorForStyle("voip_alert_view_text_color"),
              popup->alertLabel()->textColor());
    // A refusal by the server is told in the label alone; alerts are for requests that fail or
    // cannot be sent.
    EXPECT_EQ(nullptr, alert());
}

TEST_F(InvitationTest, NoNetworkAlertsWithoutARequestAndAFailedRequestAlertsToo) {
    focus();
    platform::EventInjector::typeText("abc");
    platform::ReachabilitySource::inject(platform::NetworkState::none());
    submit();
    // The server recorded nothing, so the popup stopped before sending, not after a failed
    // attempt.
    EXPECT_TRUE(codes().empty());
    ASSERT_NE(nullptr, alert());
    EXPECT_EQ(platform::Localization::localizedString("voip_network_no_error", ""), alert()->title());
    EXPECT_TRUE(popup->textFiledButton()->isEnabled());
    EXPECT_EQ("", popup->alertLabel()->text());
    // Closed before the second half, or alert() could return this one and the check there would
    // prove nothing.
    ASSERT_TRUE(platform::EventInjector::tapAlertButton(platform::L("Ok")));

    platform::ReachabilitySource::inject(platform::NetworkState::wifi());
    const std::string retry = platform::Localization::localizedString("voip_network_register_error_and_retry", "");
    // For −1 the handler sends just an error code, so the retry text given here never leaves the
    // server. The text checked below is the application's own.
    setCodeAnswer({Value(-1), Value(-1), Value(retry)});
    submit();
    EXPECT_EQ(1u, codes().size());
    ASSERT_NE(nullptr, alert());
    EXPECT_EQ(retry, alert()->title());
    EXPECT_EQ(retry, popup->alertLabel()->text());
    EXPECT_TRUE(popup->textFiledButton()->isEnabled());
    ASSERT_TRUE(platform::EventInjector::tapAlertButton(platform::L("Ok")));
}

TEST_F(InvitationTest, TapsAboveTheBoardCloseItOnlyOnceTheKeyboardHasSettled) {
    focus();
    EXPECT_TRUE(popup->keyBoardMove());
    advance(0.3);
    // The result is 272, which is 96 above the resting 368: the board rises by the keyboard's 216
    // less 120.
    EXPECT_DOUBLE_EQ(568 - 200 - 216 + 120, popup->boardView()->frame().origin.y);
    platform::EventInjector::tap({160, 50});  // closes the keyboard only
    advance(0.3);
    EXPECT_EQ(popup.get(), page->view()->subviews().back().get());
    EXPECT_DOUBLE_EQ(568 - 200, popup->boardView()->frame().origin.y);

    platform::EventInjector::pan({160, 50}, {160, 120});  // a drag does not close it
    advance(0.3);
    EXPECT_EQ(popup.get(), page->view()->subviews().back().get());

    // With the keyboard down and the board at rest, the same tap now removes the popup. The test's
    // own reference keeps the object alive, so its superview can still be read.
    platform::EventInjector::tap({160, 50});
    advance(0.2);
    settle();
    EXPECT_EQ(nullptr, popup->superview());
}

}  // namespace
