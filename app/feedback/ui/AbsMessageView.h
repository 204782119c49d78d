#pragma once
// The body of a conversation bubble: the text drawn one UTF-16 unit at a time, wrapping
// as MessageBubble measures it, with a highlighted range in the link colour; or the
// photo's thumbnail (made once and kept on the message). Main thread.
#include <cstddef>
#include <memory>
#include <string>

#include "platform/ui/View.h"

class UMFeedbackMessage;

class AbsMessageView : public platform::View {
public:
    using View::View;
    std::string className() const override { return "AbsMessageView"; }
    std::string describeContent() const override;

    // The message is referred to, not owned.
    void showLocalMessageWithHighlighRange(const std::shared_ptr<UMFeedbackMessage>& message, size_t location,
                                           size_t length);
    void showRemoteMessageWithHighlighRange(const std::shared_ptr<UMFeedbackMessage>& message, size_t location,
                                            size_t length);
    void drawRect(const platform::Rect& rect) override;
    // The photo stretched over the photo box, one pixel a point; nothing for no photo.
    static std::shared_ptr<platform::Image> scaleImage(const std::shared_ptr<platform::Image>& photo);

    bool isLocalMessage() const { return isLocalMessage_; }
    size_t location() const { return location_; }
    size_t length() const { return length_; }

private:
    void show(const std::shared_ptr<UMFeedbackMessage>& message, bool local, size_t location, size_t length);
    std::weak_ptr<UMFeedbackMessage> data_;
    bool isLocalMessage_ = false;
    size_t location_ = 0, length_ = 0;
    double upX_ = 0, upY_ = 0;
};
