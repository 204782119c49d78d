#pragma once
// Stand-in until app/serviceaccounts: a message card (made with create): title (type 0 green, 1 orange, 2 red), text, an action
// button and a close button, each running its callback when tapped.
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/View.h"

namespace platform {
class Button;
class Label;
}  // namespace platform

class MessageBoxUIView : public platform::View {
public:
    using Block = std::function<void()>;
    static std::shared_ptr<MessageBoxUIView> create(const platform::Rect& frame);
    explicit MessageBoxUIView(const platform::Rect& frame) : platform::View(frame) {}
    std::string className() const override { return "MessageBoxUIView"; }

    void setTitle(const std::string& title);
    void setTitleType(int type) { titleType_ = type; }
    void setSubtitle(const std::string& subtitle);
    void setActionTitle(const std::string& title);
    void setAction(Block action) { action_ = std::move(action); }
    void setClose(Block close) { close_ = std::move(close); }

    std::string title() const;
    int titleType() const { return titleType_; }
    std::string subtitle() const;
    std::string actionTitle() const;
    // The buttons' taps.
    void tapAction();
    void tapClose();

private:
    void build();

private:
    std::shared_ptr<platform::Label> titleLabel_;
    std::shared_ptr<platform::Label> subtitleLabel_;
    std::shared_ptr<platform::Button> actionButton_;
    std::shared_ptr<platform::Button> closeButton_;
    int titleType_ = 0;
    Block action_;
    Block close_;
};
