/*
 * Checks message bubbles, conversation cells and the contact pop-up against exact layout numbers
 * for a screen 320 wide and 568 high. Cells are placed in the fixture's window and filled with
 * hand-built messages; one cell is often filled several times, so state left over from the
 * previous message would show up as a failure. The pop-up is driven by injected typing and taps,
 * with the clock advanced to finish its animations.
 */
#include <gtest/gtest.h>

#include "FeedbackUiFixture.h"
#include "app/feedback/ui/AbsMessageView.h"
#include "app/feedback/ui/MessageBubble.h"
#include "app/feedback/ui/MessageListCell.h"
#include "app/feedback/ui/UserInfoCollectView.h"
#include "app/uikit/controls/CustomInputTextFiled.h"
#include "app/uikit/controls/FlowInteractView.h"
#include "platform/foundation/Date.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace {

// Stamps the message with the platform clock's current time, the same clock the fixture moves.
std::shared_ptr<UMFeedbackMessage> message(const std::string& type, const std::string& content, int status = 0,
                                           const std::string& image = "") {
    auto m = std::make_shared<UMFeedbackMessage>();
    m->type = type;
    m->content = content;
    m->status = status;
    m->imageName = image;
    m->createTime = platform::Clock::now();
    return m;
}

}  // namespace

using CellTest = FeedbackUiTest;

// A bubble 40 high needs a row of 58, and the time line adds 28 to make 86. The taller bubbles
// take 20 more than their own height: 149.333 gives 169.333 and 64 gives 84.
TEST_F(CellTest, BubbleSizesAndRowHeightsOnANarrowScreen) {
    auto one = message("user_reply", "好");
    EXPECT_EQ((platform::Size{40, 40}), MessageBubble::sizeOfMessage(*one));
    EXPECT_EQ(58, MessageBubble::rowHeight(40, false));
    EXPECT_EQ(86, MessageBubble::rowHeight(40, true));
    auto photo = message("user_reply", "", 0, "p");
    const platform::Size p = MessageBubble::sizeOfMessage(*photo);
    EXPECT_DOUBLE_EQ(96, p.width);
    EXPECT_NEAR(149.333, p.height, 0.001);
    EXPECT_NEAR(169.333, MessageBubble::rowHeight(p.height, false), 0.001);
    // A text that reaches the threshold wraps: W wide, 64 high, a row of 84.
    std::string longText;
    while (MessageBubble::sizeOfMessage(*message("user_reply", longText + "字")).height < 64) longText += "字";
    // The loop stopped at the longest text whose next character would wrap, so appending that
    // character gives the shortest wrapped text. Its width is the full 320 - 121 = 199.
    const platform::Size two = MessageBubble::sizeOfMessage(*message("user_reply", longText + "字"));
    EXPECT_EQ(320 - 121, two.width);
    EXPECT_EQ(64, two.height);
    EXPECT_EQ(84, MessageBubble::rowHeight(two.height, false));
    // Neither text nor image name leaves nothing to draw, and the size is zero in both directions.
    EXPECT_EQ((platform::Size{0, 0}), MessageBubble::sizeOfMessage(*message("dev_reply", "")));
}

// The switch falls exactly at 86400 seconds: an age of 86399 still shows hours and minutes, one
// second more shows the full date. A time in the future, here an hour ahead, counts as recent.
TEST_F(CellTest, TheTimeLineShowsTheTimeWithinADayAndTheDateBeyond) {
    const double now = platform::Clock::now();
    EXPECT_EQ(platform::DateFormatter::format(now - 86399, "HH:mm"), MessageListCell::getTimeText(now - 86399));
    const std::string older = MessageListCell::getTimeText(now - 86400);
    EXPECT_EQ(platform::DateFormatter::format(now - 86400, "yyyy年MM月dd日 HH:mm"), older);
    // Comparing two formatter results would also pass if both came out empty, so the year sign is
    // looked for as well.
    EXPECT_NE(std::string::npos, older.find("年"));
    EXPECT_EQ(platform::DateFormatter::format(now + 3600, "HH:mm"), MessageListCell::getTimeText(now + 3600));
}

// Status 2 shows the spinner, 1 the failure mark and 0 neither. All three go through the same cell
// in that order, so each step must also hide what the one before it showed.
TEST_F(CellTest, TheUsersMessageShowsItsStateLeftOfTheBubble) {
    auto cell = std::make_shared<MessageListCell>();
    window_->addSubview(cell);
    struct Case {
        int status;
        bool spinner, mark;
    };
    for (const auto& c : {Case{2, true, false}, Case{1, false, true}, Case{0, false, false}}) {
        auto m = message("user_reply", "你好", c.status);
        // The time line is tied to a single case to check both layouts: with it the conversation
        // part starts at 32, without it at 5.
        m->needShowTime = c.status == 1;
        cell->showLocalMessageWithSizeWithMessageIndex(m, {40, 40}, 0);
        EXPECT_EQ(c.spinner, !cell->processView()->isHidden() && cell->processView()->isAnimating()) << c.status;
        EXPECT_EQ(c.mark, !cell->refreshView()->isHidden()) << c.status;
        const platform::View& shown = c.mark ? static_cast<platform::View&>(*cell->refreshView())
                                             : static_cast<platform::View&>(*cell->processView());
        // The bubble starts at 220, and the indicator covers 190 to 210, leaving a gap of 10. Both
        // are centred at height 25: 15 + 10 for the indicator, 5 + 20 for the bubble.
        if (c.spinner || c.mark) EXPECT_EQ((platform::Rect{320 - 100 - 30, 15, 20, 20}), shown.frame());
        EXPECT_EQ((platform::Rect{320 - 100, 5, 40, 40}), cell->messageView()->frame());
        EXPECT_EQ(c.status == 1, !cell->timeLabel()->isHidden());
        EXPECT_EQ(c.status == 1 ? 32 : 5, cell->conversationView()->frame().origin.y);
        EXPECT_FALSE(cell->localIcon()->isHidden());
        EXPECT_TRUE(cell->remoteIcon()->isHidden());
    }
    cell->removeFromSuperview();
}

TEST_F(CellTest, AReplyHighlightsItsLinkOnlyWhereItOccurs) {
    auto cell = std::make_shared<MessageListCell>();
    window_->addSubview(cell);
    auto m = message("dev_reply", "请看 www.zuvi.cn 谢谢");
    m->url = "www.zuvi.cn";
    cell->showRemoteMessageWithSizeWithMessageIndex(m, {150, 40}, 7);
    // The range counts characters, not UTF-8 bytes: two Chinese characters and a space come before
    // the link, so it starts at 3, where bytes would give 7.
    EXPECT_EQ(3u, cell->messageView()->location());
    EXPECT_EQ(11u, cell->messageView()->length());
    EXPECT_EQ(7, cell->messageView()->tag());
    EXPECT_EQ((platform::Rect{60, 5, 150, 40}), cell->messageView()->frame());
    // The background starts 5 points further left and is 5 wider, so its right edge matches the
    // text's at 210.
    EXPECT_EQ((platform::Rect{55, 5, 155, 40}), cell->messageBg()->frame());
    EXPECT_TRUE(cell->processView()->isHidden());
    // The cell still holds the range of the first message; a link missing from the text must reset
    // the length to 0.
    m->url = "www.other.cn";
    cell->showRemoteMessageWithSizeWithMessageIndex(m, {150, 40}, 8);
    EXPECT_EQ(0u, cell->messageView()->length());
    cell->removeFromSuperview();
}

// The source is three times as wide as it is high, yet the thumbnail comes out upright at 80 by
// 133, so its shape is that of the box and not of the photo. A null image gives a null result.
TEST_F(CellTest, APhotoThumbnailFillsThePhotoBox) {
    platform::ImageContext::begin({30, 10}, true, 1);
    platform::GraphicsContext::current()->fillRect({0, 0, 30, 10});
    auto photo = platform::ImageContext::imageFromCurrentContext();
    platform::ImageContext::end();
    auto thumb = AbsMessageView::scaleImage(photo);
    ASSERT_TRUE(thumb);
    EXPECT_EQ(80, thumb->pixelWidth());
    EXPECT_EQ(133, thumb->pixelHeight());
    EXPECT_FALSE(AbsMessageView::scaleImage(nullptr));
}

namespace {

// Keeps each confirmed text and counts the cancels, so an answer delivered twice would fail the
// test.
struct Answers : UserInfoCollectDelegate {
    void sureButtonAction(const std::string& text) override { sure.push_back(text); }
    void cancelButtonAction() override { ++cancels; }
    std::vector<std::string> sure;
    int cancels = 0;
};

}  // namespace

TEST_F(CellTest, ThePopUpAsksForContactDetails) {
    auto popUp = UserInfoCollectView::initWithFrame({0, 0, 320, 568});
    EXPECT_EQ((platform::Rect{10, 199, 300, 170}), popUp->boardView()->frame());
    // The pop-up holds its delegate weakly, so this local variable is what keeps the recorder
    // alive.
    auto answers = std::make_shared<Answers>();
    popUp->setDelegate(answers);
    window_->addSubview(popUp);
    // One second outlasts the quarter-second entrance and the move that follows the keyboard, so
    // the frame read below is the final one.
    advance(1);
    EXPECT_TRUE(popUp->textField()->isFirstResponder());
    EXPECT_DOUBLE_EQ(91, popUp->boardView()->frame().origin.y);  // above the 216-point keyboard
    EXPECT_FALSE(popUp->sureButton()->isEnabled());
    ASSERT_TRUE(platform::EventInjector::typeText("a"));
    EXPECT_TRUE(popUp->sureButton()->isEnabled());
    ASSERT_TRUE(platform::EventInjector::pressDeleteKey());
    EXPECT_FALSE(popUp->sureButton()->isEnabled());
    // The outer spaces are there to show that the answer reaches the delegate untrimmed.
    ASSERT_TRUE(platform::EventInjector::typeText(" qq 123 "));
    // A touch outside the field closes the keyboard; the pop-up stays.
    platform::EventInjector::tap({160, 50});
    // The tap at height 50 lies above the board, whose top is at 91, so it lands on the dimmed
    // part. The second lets the board slide back to the centre.
    advance(1);
    EXPECT_FALSE(popUp->textField()->isFirstResponder());
    EXPECT_DOUBLE_EQ(199, popUp->boardView()->frame().origin.y);
    EXPECT_TRUE(popUp->superview());
    popUp->sureButton()->sendActionsForControlEvents(platform::ControlEvents::TouchUpInside);
    EXPECT_EQ((std::vector<std::string>{" qq 123 "}), answers->sure);
    // Cancel still works after OK because the recorder does not remove the pop-up, and the view
    // does not do so by itself.
    popUp->cancelButton()->sendActionsForControlEvents(platform::ControlEvents::TouchUpInside);
    EXPECT_EQ(1, answers->cancels);
    popUp->removeFromSuperview();
}
