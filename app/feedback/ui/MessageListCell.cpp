/*
 * Lays out one row of the conversation from a message and a bubble size measured beforehand by the
 * caller. build creates the subviews once, and each show call then moves, fills, shows or hides
 * them for its message. placeTimeLine sets the vertical position for both sides; the show calls
 * place the bubble, avatar and status marks and hand the message to AbsMessageView. Because cells
 * are reused, a show call has to set both the visible and the hidden state of whatever it touches.
 */
#include "app/feedback/ui/MessageListCell.h"

#include "app/feedback/UMFeedbackMessage.h"
#include "app/feedback/ui/AbsMessageView.h"
#include "app/feedback/ui/FeedbackSkin.h"
#include "app/uikit/ScreenMetrics.h"
#include "platform/base/Utf.h"
#include "platform/dispatch/Clock.h"
#include "platform/foundation/Date.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ReviewExemptions.h"

namespace {

// A stretchable bubble: the caps left and top as given, one stretched pixel between.
std::shared_ptr<platform::Image> bubble(const std::string& name, double leftCap, double topCap) {
    auto image = FeedbackSkin::image(name);
    if (!image) return nullptr;
    const platform::Size s = image->size();
    // The bottom and right caps are what is left after one pixel: a 45 x 40 picture with caps 20
    // and 20 gets right 24 and bottom 19. The lower bound of 0 covers a picture smaller than its
    // caps.
    return image->resizableImageWithCapInsets(
        {topCap, leftCap, std::max(0.0, s.height - topCap - 1), std::max(0.0, s.width - leftCap - 1)});
}

}  // namespace

MessageListCell::MessageListCell(const std::string& reuseIdentifier)
    : TableViewCell(platform::TableViewCellStyle::Default, reuseIdentifier) {}

// Builds the row as soon as it is placed, even if no message has been shown in it yet.
void MessageListCell::didMoveToSuperview() {
    TableViewCell::didMoveToSuperview();
    build();
}

void MessageListCell::build() {
    // Both show calls and didMoveToSuperview come here, in either order; without the flag the
    // subviews would be added twice.
    if (built_) return;
    built_ = true;
    const double sw = screenWidth();
    setBackgroundColor(platform::Color::clearColor());

    timeLabel_ = std::make_shared<platform::Label>(platform::Rect{0, 5, sw, 27});
    timeLabel_->setFont(platform::Font::systemFont(12));
    timeLabel_->setTextColor(FeedbackSkin::color("zv_color_grey_300"));
    timeLabel_->setTextAlignment(platform::TextAlignment::Center);
    timeLabel_->setBackgroundColor(platform::Color::clearColor());
    addSubview(timeLabel_);
    platform::ReviewExemptions::exempt(timeLabel_, platform::kReviewContrast,
                                       "the design draws the time line in zv_color_grey_300");

    conversationView_ = std::make_shared<platform::View>(platform::Rect{0, 5, sw, 40});
    // The subviews may reach outside this view's frame and still be seen.
    conversationView_->setClipsToBounds(false);

    remoteIcon_ = std::make_shared<platform::ImageView>(FeedbackSkin::image("umeng_feedback_icon@2x.png"));
    remoteIcon_->setFrame({10, 0, 40, 40});
    remoteIcon_->setCornerRadius(6);
    remoteIcon_->setClipsToBounds(true);
    remoteIcon_->setBorderWidth(0.5);
    remoteIcon_->setBorderColor(FeedbackSkin::color("umeng_feedback_icon_layer_color"));
    remoteIcon_->setBackgroundColor(FeedbackSkin::color("zv_color_white"));
    remoteIcon_->setUserInteractionEnabled(true);
    conversationView_->addSubview(remoteIcon_);

    localIcon_ = std::make_shared<platform::Label>(platform::Rect{sw - 50, 0, 40, 40});
    localIcon_->setText("我");
    localIcon_->setFont(platform::Font::systemFont(18));
    localIcon_->setTextAlignment(platform::TextAlignment::Center);
    localIcon_->setTextColor(FeedbackSkin::color("zv_color_white"));
    localIcon_->setBackgroundColor(FeedbackSkin::color("umeng_feedback_my_icon_bg_color"));
    localIcon_->setCornerRadius(6);
    localIcon_->setClipsToBounds(true);
    conversationView_->addSubview(localIcon_);

    messageBg_ = std::make_shared<platform::ImageView>(platform::Rect{sw / 2, 0, 20, 38});
    messageBg_->setUserInteractionEnabled(true);
    conversationView_->addSubview(messageBg_);
    // Added after messageBg_, so the text lies above the bubble picture. The frames given here are
    // placeholders until a show call sets the real ones.
    messageView_ = std::make_shared<AbsMessageView>(platform::Rect{sw / 2, 0, 20, 38});
    messageView_->setBackgroundColor(platform::Color::clearColor());
    messageView_->setUserInteractionEnabled(false);
    conversationView_->addSubview(messageView_);
    processView_ = std::make_shared<platform::ActivityIndicatorView>(platform::ActivityIndicatorStyle::Gray);
    processView_->setFrame({sw / 2, 0, 20, 20});
    conversationView_->addSubview(processView_);
    refreshView_ = std::make_shared<platform::ImageView>(FeedbackSkin::image("umeng_feedback_fail_refresh@2x.png"));
    refreshView_->setFrame({sw / 2, 0, 20, 20});
    conversationView_->addSubview(refreshView_);
    addSubview(conversationView_);

    // Taken once and shared by the later show calls; a picture missing from the skin leaves the
    // pointer null.
    localImage_ = bubble("umeng_feedback_dialog_bg_blue@2x.png", 20, 20);
    remoteImage_ = bubble("umeng_feedback_dialog_bg_white@2x.png", 25, 20);
}

std::string MessageListCell::getTimeText(double time) {
    // The test is on elapsed seconds, not on the calendar day: a message from 23:00 read at 08:00
    // the next morning still shows just the time. A time ahead of the clock gives a negative
    // difference and passes too.
    const bool today = platform::Clock::now() - time < 86400;
    return platform::DateFormatter::format(time, today ? "HH:mm" : "yyyy年MM月dd日 HH:mm");
}

void MessageListCell::placeTimeLine(const UMFeedbackMessage& message, platform::Size size) {
    if (message.needShowTime) {
        timeLabel_->setHidden(false);
        timeLabel_->setText(getTimeText(message.createTime));
        // The time label covers 5 to 32, so the conversation starts at 32 below it and at 5
        // without it. MessageBubble::rowHeight adds room for this shift from the same needShowTime
        // flag. The 5 extra points of height are the bubble's offset inside the view.
        conversationView_->setFrame({0, 32, screenWidth(), size.height + 5});
    } else {
        timeLabel_->setHidden(true);
        conversationView_->setFrame({0, 5, screenWidth(), size.height + 5});
    }
}

void MessageListCell::showLocalMessageWithSizeWithMessageIndex(const std::shared_ptr<UMFeedbackMessage>& message,
                                                               platform::Size size, int) {
    // The table's data source calls this before the cell has a superview, so the subviews may not
    // exist yet.
    build();
    if (!message) return;
    const double w = size.width, h = size.height;
    placeTimeLine(*message, size);
    // Right aligned: on a 320-point screen a bubble 100 wide starts at 160 and its body ends at
    // 260, 10 points short of the avatar at 270. The background is 5 points wider than the body,
    // on the avatar's side.
    const double x = screenWidth() - 40 - 20 - w;
    messageBg_->setFrame({x, 5, w + 5, h});
    messageBg_->setImage(localImage_);
    messageView_->setFrame({x, 5, w, h});
    localIcon_->setHidden(false);
    remoteIcon_->setHidden(true);
    // A 20-point square that ends 10 points left of the bubble and is centred on its height: for h
    // = 40 it starts at y 15, and its middle, 25, is the bubble's middle.
    const platform::Rect mark{x - 30, h / 2 + 5 - 10, 20, 20};
    // Each branch settles both marks, because a reused cell may still show the one from its
    // previous message. Any status other than failed or sending shows neither.
    if (message->status == UMFeedbackMessage::kStatusFailed) {
        refreshView_->setFrame(mark);
        refreshView_->setHidden(false);
        processView_->stopAnimating();
        processView_->setHidden(true);
    } else if (message->status == UMFeedbackMessage::kStatusSending) {
        processView_->setFrame(mark);
        processView_->setHidden(false);
        processView_->startAnimating();
        refreshView_->setHidden(true);
    } else {
        processView_->stopAnimating();
        processView_->setHidden(true);
        refreshView_->setHidden(true);
    }
    messageView_->showLocalMessageWithHighlighRange(message, 0, 0);
}

void MessageListCell::showRemoteMessageWithSizeWithMessageIndex(const std::shared_ptr<UMFeedbackMessage>& message,
                                                                platform::Size size, int index) {
    build();
    if (!message) return;
    const double w = size.width, h = size.height;
    placeTimeLine(*message, size);
    // The cell may last have shown a local message that was sending or had failed, and remote rows
    // have no status mark.
    processView_->stopAnimating();
    processView_->setHidden(true);
    refreshView_->setHidden(true);
    localIcon_->setHidden(true);
    remoteIcon_->setHidden(false);
    // Mirrors the local side: the background starts 5 points left of the body, towards the avatar
    // that ends at 50.
    messageBg_->setFrame({55, 5, w + 5, h});
    messageBg_->setImage(remoteImage_);
    messageView_->setFrame({60, 5, w, h});
    size_t location = 0, length = 0;
    // Highlights the message's link where it occurs in the text. If the text does not contain it,
    // the range stays 0, 0 and nothing is coloured, though a tap on the row still opens the link.
    if (!message->content.empty() && !message->url.empty()) {
        const auto range = platform::text::rangeOf(message->content, message->url);
        if (range.location != platform::text::kNotFound) {
            location = range.location;
            length = range.length;
            // The tag takes the row index just when a link was found; otherwise the view keeps the
            // tag it had.
            messageView_->setTag(index);
        }
    }
    messageView_->showRemoteMessageWithHighlighRange(message, location, length);
}
