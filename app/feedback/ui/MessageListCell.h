#pragma once
// One row of the feedback conversation: an optional time line, the sender's avatar, the
// bubble (a stretchable skin picture), the body and, for the user's own messages, a
// sending spinner or a failed mark left of the bubble. Every show call lays the whole
// row out again, so nothing of a previous message survives reuse. The cell keeps the
// skin resources it took when it was built. Main thread.
#include <memory>
#include <string>

#include "app/uikit/skin/SelfSkinChangeProtocol.h"
#include "platform/ui/TableViewCell.h"

namespace platform {
class ActivityIndicatorView;
class Image;
class ImageView;
class Label;
}  // namespace platform

class AbsMessageView;
class UMFeedbackMessage;

class MessageListCell : public platform::TableViewCell, public SelfSkinChangeProtocol {
public:
    static constexpr const char* kReuseIdentifier = "MessageListCell";
    explicit MessageListCell(const std::string& reuseIdentifier = kReuseIdentifier);
    std::string className() const override { return "MessageListCell"; }

    void showLocalMessageWithSizeWithMessageIndex(const std::shared_ptr<UMFeedbackMessage>& message,
                                                  platform::Size size, int index);
    void showRemoteMessageWithSizeWithMessageIndex(const std::shared_ptr<UMFeedbackMessage>& message,
                                                   platform::Size size, int index);
    // The time line of a message: "HH:mm" within a day of now (also for a time ahead),
    // else "yyyy年MM月dd日 HH:mm", in the device's time zone.
    static std::string getTimeText(double time);
    bool selfSkinChange(const std::string&) override { return true; }

    const std::shared_ptr<platform::Label>& timeLabel() const { return timeLabel_; }
    const std::shared_ptr<platform::View>& conversationView() const { return conversationView_; }
    const std::shared_ptr<platform::ImageView>& remoteIcon() const { return remoteIcon_; }
    const std::shared_ptr<platform::Label>& localIcon() const { return localIcon_; }
    const std::shared_ptr<platform::ImageView>& messageBg() const { return messageBg_; }
    const std::shared_ptr<AbsMessageView>& messageView() const { return messageView_; }
    const std::shared_ptr<platform::ImageView>& refreshView() const { return refreshView_; }
    const std::shared_ptr<platform::ActivityIndicatorView>& processView() const { return processView_; }

    void didMoveToSuperview() override;

private:
    void build();
    void placeTimeLine(const UMFeedbackMessage& message, platform::Size size);

    bool built_ = false;
    std::shared_ptr<platform::Label> timeLabel_;
    std::shared_ptr<platform::View> conversationView_;
    std::shared_ptr<platform::ImageView> remoteIcon_;
    std::shared_ptr<platform::Label> localIcon_;
    std::shared_ptr<platform::ImageView> messageBg_;
    std::shared_ptr<AbsMessageView> messageView_;
    std::shared_ptr<platform::ImageView> refreshView_;
    std::shared_ptr<platform::ActivityIndicatorView> processView_;
    std::shared_ptr<platform::Image> localImage_, remoteImage_;
};
