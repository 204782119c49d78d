/*
 * Drives the conversation page and the FAQ page through whole user flows. Posts collect in
 * FeedbackKit and stay unanswered until a test calls answerNextPost, which makes the sending state
 * observable; settle() and pumpUntil() then let the asynchronous outcome arrive. The unread count
 * and the contact pop-up flag live in UserDefaultsManager and the messages in ZVFeedbackManager,
 * so the tests check these stores as well as the views.
 */
#include <gtest/gtest.h>

#include <cerrno>

#include "platform/foundation/Files.h"
#include "platform/foundation/testing/FileFaults.h"
#include "FeedbackUiFixture.h"
#include "app/feedback/ui/MessageListCell.h"
#include "app/feedback/ui/UMFeedbackController.h"
#include "app/feedback/ui/UMFeedbackFAQController.h"
#include "app/uikit/controls/CustomInputTextFiled.h"
#include "app/uikit/controls/ZVHeaderButton.h"
#include "app/web/ui/CommonWebView.h"
#include "app/web/ui/CommonWebViewController.h"
#include "platform/dispatch/Timer.h"
#include "platform/foundation/Localization.h"
#include "platform/web/HeadlessWebView.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

using platform::FeedbackKit;
using UDM = UserDefaultsManager;

// A newly opened conversation already has one row, so the first message that a test sends or
// receives is at row and list index 1.
class ConversationTest : public FeedbackUiTest {
protected:
    // The page fetches replies as it opens; settle() lets that work finish before the test goes
    // on.
    std::shared_ptr<UMFeedbackController> open() {
        auto page = push<UMFeedbackController>();
        settle();
        return page;
    }
    static int rows(const UMFeedbackController& page) { return page.messageListView()->numberOfRows(); }
    // Injected text goes to the focused field, so the focus comes first. A failed ASSERT leaves
    // just this helper, not the calling test.
    static void type(UMFeedbackController& page, const std::string& text) {
        page.textField()->becomeFirstResponder();
        ASSERT_TRUE(platform::EventInjector::typeText(text));
    }
};

// Follows one message from typing through failure to a successful resend, with the row's state
// checked at each stage.
TEST_F(ConversationTest, ASendShowsSendingAfterAFifthOfASecondThenItsOutcome) {
    // A count other than zero is needed to see that opening the page clears it.
    UDM::setIntValueForKey(4, "UMFEEDBACK_MESSAGE_COUNT");
    // With this flag set the contact pop-up stays away, so the successful send at the end is not
    // followed by it.
    UDM::setBoolValueForKey(true, "UMFEEDBACK_INFO_COLLECT");
    auto page = open();
    EXPECT_EQ(0, UDM::intValueForKey("UMFEEDBACK_MESSAGE_COUNT"));
    EXPECT_EQ(1, rows(*page));
    EXPECT_FALSE(page->sendButton()->isEnabled());
    type(*page, "   ");  // spaces are text
    EXPECT_TRUE(page->sendButton()->isEnabled());
    ASSERT_TRUE(platform::EventInjector::pressReturnKey());
    EXPECT_EQ("", page->textField()->text());
    EXPECT_FALSE(page->sendButton()->isEnabled());
    // Only the last three characters are compared, so the check holds whatever the post puts
    // before the typed text.
    EXPECT_EQ("   ", lastPostedContent().substr(lastPostedContent().size() - 3));
    // The two steps lie on either side of the 0.2-second delay: at 0.1 there is no new row yet, at
    // 0.25 there is.
    advance(0.1);
    EXPECT_EQ(1, rows(*page));
    advance(0.15);
    ASSERT_EQ(2, rows(*page));
    auto cell = std::dynamic_pointer_cast<MessageListCell>(page->messageListView()->cellForRowAtIndexPath({0, 1}));
    ASSERT_TRUE(cell);
    EXPECT_TRUE(cell->processView()->isAnimating());
    // Answering with an error text makes the post fail, which replaces the spinner with the
    // failure mark.
    FeedbackKit::answerNextPost(std::string("down"));
    settle();
    // Fetched again because the list may have supplied another cell for the row after the status
    // changed.
    cell = std::dynamic_pointer_cast<MessageListCell>(page->messageListView()->cellForRowAtIndexPath({0, 1}));
    EXPECT_FALSE(cell->refreshView()->isHidden());
    // A tap on the failed message sends it again; a tap on a sent one does nothing.
    page->didSelectRowAtIndexPath(*page->messageListView(), {0, 1});
    // The resend is a second post, and the list still has the message at index 1. After success
    // the count must stay at 2.
    EXPECT_EQ(2u, FeedbackKit::posts().size());
    FeedbackKit::answerNextPost();
    settle();
    EXPECT_EQ(UMFeedbackMessage::kStatusSent, ZVFeedbackManager::shareManager()->getAllMessage()[1]->status);
    page->didSelectRowAtIndexPath(*page->messageListView(), {0, 1});
    EXPECT_EQ(2u, FeedbackKit::posts().size());
}

// Storing comes before sending: when the write fails, nothing is posted, no row is added and the
// text stays in the field, ready for another try.
TEST_F(ConversationTest, AMessageThatCannotBeStoredStaysInTheFieldAndThePageSaysSo) {
    auto page = open();
    type(*page, "存不下的一条反馈消息");
    // The fault covers just the click and is lifted straight after it, so later writes by the page
    // or the tear-down work normally.
    platform::FileFaults::failWritesBelow(platform::Files::documentsDirectory(), ENOSPC);
    page->sendButtonClick();
    platform::FileFaults::clear();
    settle();
    EXPECT_EQ(platform::L("Failed to save the feedback"), frontAlertTitle());
    EXPECT_NE("Failed to save the feedback", frontAlertTitle());  // a text of the table, not its key
    EXPECT_EQ("存不下的一条反馈消息", page->textField()->text());
    EXPECT_TRUE(page->sendButton()->isEnabled());
    EXPECT_TRUE(FeedbackKit::posts().empty());
    EXPECT_EQ(1, rows(*page));
}

TEST_F(ConversationTest, ThePopUpFollowsSuccessfulSendsUntilAnsweredOrDeclinedThreeTimes) {
    auto page = open();
    // One complete successful send; the closing second lets the pop-up and its entrance finish
    // before the caller looks at it.
    auto sendAndSucceed = [&](const std::string& text) {
        type(*page, text);
        page->sendButtonClick();
        FeedbackKit::answerNextPost();
        settle();
        advance(1);
    };
    // Each round sends, expects the pop-up and declines it. The third refusal sets the flag, so
    // the fourth successful send brings no pop-up.
    for (int i = 0; i < 3; ++i) {
        sendAndSucceed("第" + std::to_string(i) + "条很长的反馈消息");
        ASSERT_TRUE(page->userInfoView()) << i;
        EXPECT_TRUE(page->userInfoView()->isDescendantOfView(nav_->topViewController()->view().get()));
        // Goes through the real button, so the pop-up's own path to its delegate is covered too.
        // The page drops its reference within the call, which is why the next check needs no wait.
        page->userInfoView()->cancelButton()->sendActionsForControlEvents(platform::ControlEvents::TouchUpInside);
        EXPECT_FALSE(page->userInfoView());
    }
    EXPECT_TRUE(UDM::boolValueForKey("UMFEEDBACK_INFO_COLLECT"));
    sendAndSucceed("第四条很长的反馈消息");
    EXPECT_FALSE(page->userInfoView());
}

TEST_F(ConversationTest, ConfirmingThePopUpHandsOverTheTextOnce) {
    auto page = open();
    type(*page, "一条很长的反馈消息啊");
    page->sendButtonClick();
    FeedbackKit::answerNextPost();
    settle();
    ASSERT_TRUE(page->userInfoView());
    // Calls the page in its role as the pop-up's delegate, with no typing into the field. The text
    // is handed over asynchronously, hence the wait below.
    page->sureButtonAction("me@example.com");
    ASSERT_TRUE(platform::pumpUntil([] { return !FeedbackKit::userInfos().empty(); }));
    EXPECT_EQ("me@example.com", FeedbackKit::userInfos()[0]["contact"]["user info"].stringValue());
    // Confirming sets the same flag as three refusals, so both ways end the questions.
    EXPECT_TRUE(UDM::boolValueForKey("UMFEEDBACK_INFO_COLLECT"));
}

// The interval is 10 seconds on Wi-Fi and 3600 on a mobile network.
TEST_F(ConversationTest, PollingFollowsTheNetworkAtOpeningAndStopsWhenThePageGoes) {
    struct Case {
        platform::NetworkState network;
        double interval;
    };
    for (const auto& c : {Case{platform::NetworkState::wifi(), 10},
                          Case{platform::NetworkState::mobile(platform::DataNetwork4G), 3600}}) {
        // Injected before the page opens, because that is when the interval is chosen.
        platform::ReachabilitySource::inject(c.network);
        auto page = open();
        ASSERT_TRUE(page->timer());
        EXPECT_EQ(c.interval, page->timer()->interval());
        // Read after opening, so the fetch made on opening is not counted. Advancing by one whole
        // interval must then add exactly one.
        const int fetches = FeedbackKit::fetchCount();
        advance(c.interval);
        settle();
        EXPECT_EQ(fetches + 1, FeedbackKit::fetchCount());
        // Left from code, not by its back button.
        nav_->popViewController(false);
        advance(1);
        // The local pointer keeps the page alive after the pop, so this shows that leaving the
        // page stops the timer, without relying on the page's destruction.
        EXPECT_FALSE(page->timer()->isValid());
    }
}

TEST_F(ConversationTest, RepliesReadOnThePageAreNotUnread) {
    // Scripted before the page opens, since its first fetch picks the reply up. The creation time
    // is in milliseconds, hence the clock's seconds times 1000.
    FeedbackKit::scriptFetchReplies(
        {platform::Value::Dictionary{{"content", platform::Value("回复：请访问 www.zuvi.cn/faq")},
                                     {"created_at", platform::Value(platform::Clock::now() * 1000)},
                                     {"reply_id", platform::Value("r1")},
                                     {"is_failed", platform::Value(0)},
                                     {"type", platform::Value("dev_reply")}}});
    auto page = open();  // fetches at opening
    // The row present from the start plus the reply make two.
    ASSERT_TRUE(platform::pumpUntil([&] { return rows(*page) == 2; }));
    EXPECT_EQ(0, UDM::intValueForKey("UMFEEDBACK_MESSAGE_COUNT"));
    EXPECT_FALSE(UDM::boolValueForKey("SHOULD_MENU_POINT_SHOW"));
    // Its link opens in the general web page, with a scheme put in front.
    page->didSelectRowAtIndexPath(*page->messageListView(), {0, 1});
    advance(1);
    auto web = std::dynamic_pointer_cast<CommonWebViewController>(nav_->topViewController());
    ASSERT_TRUE(web);
    // The Chinese words before the link are left out and its path is kept; just the scheme is
    // added.
    EXPECT_EQ("http://www.zuvi.cn/faq", web->url_string());
}

// Denied and restricted are both refusals and open no picker. A status not yet determined is not a
// refusal, and the picker does appear.
TEST_F(ConversationTest, ACameraThatIsDeniedOrRestrictedShowsTheAlert) {
    auto page = open();
    for (auto status : {platform::CameraAuthorizationStatus::Denied, platform::CameraAuthorizationStatus::Restricted}) {
        platform::CameraAuthorization::setStatus(status);
        page->takePhoto();
        EXPECT_EQ(platform::L(UMFeedbackController::kCameraDeniedKey), frontAlertTitle());
        EXPECT_FALSE(platform::ImagePickerController::presented());
        // Without closing the alert here, the second round could pass on the one left by the
        // first.
        for (const auto& alert : platform::AlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
    }
    platform::CameraAuthorization::setStatus(platform::CameraAuthorizationStatus::NotDetermined);
    page->takePhoto();
    advance(1);
    EXPECT_TRUE(platform::ImagePickerController::presented());
    EXPECT_TRUE(platform::ImagePickerController::tapCancel());
    advance(1);
}

// Picks a real image file and follows it to the stored copy. The unsent text is cleared from the
// field and does not travel with the photo, whose message has empty content.
TEST_F(ConversationTest, APickedPhotoIsSavedAndSentInPlaceOfTypedText) {
    auto page = open();
    type(*page, "没发出去的字");
    page->localPhoto();
    advance(1);
    // Drawn at scale 1, so 100 points are 100 pixels, and the stored width of 30 can be compared
    // directly.
    platform::ImageContext::begin({100, 100}, true, 1);
    platform::GraphicsContext::current()->fillRect({0, 0, 100, 100});
    auto image = platform::ImageContext::imageFromCurrentContext();
    platform::ImageContext::end();
    const std::string file = home_ + "/pick.png";
    ASSERT_TRUE(image->writePNG(file));
    ASSERT_TRUE(platform::ImagePickerController::pickImageFile(file));
    advance(1);
    EXPECT_EQ("", page->textField()->text());
    auto& list = ZVFeedbackManager::shareManager()->getAllMessage();
    ASSERT_EQ(2u, list.size());
    EXPECT_EQ("", list[1]->content);
    // The message holds a file name, not a path; it is resolved against the documents directory
    // and decoded again to show that the file is a valid image.
    auto saved = platform::Files::readFile(documents(list[1]->imageName));
    ASSERT_TRUE(saved);
    auto stored = platform::Image::imageWithData(*saved);
    ASSERT_TRUE(stored);
    EXPECT_EQ(30, stored->pixelWidth());  // scaled by 0.3
    EXPECT_FALSE(nav_->presentedViewController());
}

class FaqTest : public FeedbackUiTest {};

// One digit is drawn at 12 points and two digits at 10, with 9 and 10 as the two sides of the
// change. At zero both the badge and the header icon are hidden, and the size in that case is not
// checked.
TEST_F(FaqTest, TheBadgeFollowsTheUnreadCount) {
    struct Case {
        int count;
        bool shown;
        double size;
    };
    for (const auto& c : {Case{0, false, 0}, Case{1, true, 12}, Case{9, true, 12}, Case{10, true, 10}}) {
        // Set before the page is pushed, because the page reads the count as it comes up; each
        // case therefore gets a new page.
        UDM::setIntValueForKey(c.count, "UMFEEDBACK_MESSAGE_COUNT");
        auto page = push<UMFeedbackFAQController>();
        EXPECT_EQ(c.shown, !page->hintLabel()->isHidden()) << c.count;
        EXPECT_EQ(c.shown, !page->rightIcon()->isHidden()) << c.count;
        if (c.shown) {
            EXPECT_EQ(c.size, page->hintLabel()->font().pointSize());
            EXPECT_EQ(std::to_string(c.count), page->hintLabel()->text());
        }
        nav_->popToRootViewController(false);
        advance(1);
    }
}

// Covers the titles, the bottom button and the way back through the web history.
TEST_F(FaqTest, TopicPagesShowTheBottomButtonAndBackReturnsToTheTop) {
    auto page = push<UMFeedbackFAQController>();
    EXPECT_EQ(UMFeedbackFAQController::faqUrl(), page->pelhamWebView()->url_string().value_or(""));
    const std::string base = UMFeedbackFAQController::faqUrl();
    EXPECT_EQ(platform::L("umeng_feedback_title_voip"), page->getTitleFromUrl(base + "?title=voip"));
    // Everything after the title parameter's equals sign has to match a topic, so a further
    // parameter spoils the match and gives the general title, as an unknown topic does.
    EXPECT_EQ(platform::L("Feedback"), page->getTitleFromUrl(base + "?title=voip&x"));
    EXPECT_EQ(platform::L("Feedback"), page->getTitleFromUrl(base + "?title=nothing"));
    EXPECT_EQ(platform::L("Feedback"), page->getTitleFromUrl(base));

    auto web = page->pelhamWebView()->web_view();
    // Registered documents let the headless web view finish these loads without a network.
    platform::HeadlessWebView::registerDocument(base, {});
    platform::HeadlessWebView::registerDocument(base + "?title=voip", {});
    // The top page has to load first, so that the topic page has an entry behind it in the history
    // for gotoBack() to return to.
    web->loadRequest({base});
    ASSERT_TRUE(platform::pumpUntil([&] { return !page->isFirstLoad(); }));
    EXPECT_TRUE(page->reportButton()->isHidden());
    web->loadRequest({base + "?title=voip"});
    ASSERT_TRUE(platform::pumpUntil([&] { return !page->reportButton()->isHidden(); }));
    // The button can be visible before it has reached its place; after a second it rests at 568 -
    // 69 = 499.
    advance(1);
    EXPECT_DOUBLE_EQ(568 - 69, page->reportButton()->frame().origin.y);
    page->gotoBack();
    advance(1);
    EXPECT_TRUE(page->reportButton()->isHidden());
    // Going back one web page must leave the FAQ page itself on the navigation stack.
    EXPECT_EQ(page, nav_->topViewController());
    // The registered documents are shared state and would otherwise stay for later tests.
    platform::HeadlessWebView::clearDocuments();
    // The bottom button opens the conversation.
    page->askQuestion();
    advance(1);
    EXPECT_EQ("UMFeedbackController", nav_->topViewController()->className());
}

// The failure callbacks are called directly on the page. The cancelled one comes first, while the
// prompt is still hidden; the second error shows that the prompt does appear for a failure that is
// not a cancellation.
TEST_F(FaqTest, ACancelledLoadShowsNoReloadPrompt) {
    auto page = push<UMFeedbackFAQController>();
    auto web = page->pelhamWebView()->web_view();
    platform::WebError cancelled;
    cancelled.kind = platform::WebError::Kind::Cancelled;
    cancelled.code = platform::WebError::kCancelledCode;
    // Brings the web view to its normal page state, so a prompt left from the page's own first
    // load cannot affect the check.
    page->pelhamWebView()->showPage();
    page->webViewDidFailLoad(*web, cancelled);
    EXPECT_TRUE(page->pelhamWebView()->reloadView()->isHidden());
    platform::WebError failed;
    failed.code = -1009;
    page->webViewDidFailLoad(*web, failed);
    EXPECT_FALSE(page->pelhamWebView()->reloadView()->isHidden());
}
