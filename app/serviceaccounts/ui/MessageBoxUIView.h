#pragma once
// The message card laid over the whole window: a dimmed backdrop with a white card in its
// middle that carries a page header ("n/m"), a title coloured by the card's type, a text,
// one wide action button and a close button. Its buttons go to a delegate when one is set,
// else to the `action` and `close` blocks; the view never hides or removes itself. It plays
// the slides with which the message box moves from card to card. Sizes scale by the unit
// screenWidth / 360. Main thread.
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/View.h"

namespace platform {
class Button;
class Label;
}  // namespace platform

class ZVButton;

class MessageBoxUIDelegate {
public:
    virtual ~MessageBoxUIDelegate() = default;
    virtual void doAction() = 0;
    virtual void close() = 0;
};

class MessageBoxUIView : public platform::View {
public:
    using Block = std::function<void()>;

    // The layout is complete when this returns.
    static std::shared_ptr<MessageBoxUIView> initWithFrame(const platform::Rect& frame);
    explicit MessageBoxUIView(const platform::Rect& frame) : platform::View(frame) {}
    std::string className() const override { return "MessageBoxUIView"; }

    // The layout unit: screenWidth / 360.
    static double unit();

    void setTitle(const std::string& title);
    // Resizes the text and the card, which stays centred.
    void setSubtitle(const std::string& subtitle);
    // 0 green, 1 orange, 2 red; any other type leaves the colour.
    void setTitleType(int type);
    void setLeftPageHeader(const std::string& text);
    void setActionTitle(const std::string& title);
    void setAction(Block action) { action_ = std::move(action); }
    void setClose(Block close) { close_ = std::move(close); }
    void setDelegate(std::weak_ptr<MessageBoxUIDelegate> delegate) { delegate_ = std::move(delegate); }

    // Slides the card off to the left (it then waits off the right edge), or back in.
    void playLeftOutWithCompletion(Block completion);
    void playRightIn();

    // The buttons' targets.
    void closeView();
    void actionClicked();

    std::string title() const;
    std::string subtitle() const;
    std::string leftPageHeader() const;
    std::string actionTitle() const;
    int titleType() const { return titleType_; }
    const std::shared_ptr<platform::View>& contentView() const { return contentView_; }
    const std::shared_ptr<platform::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<platform::Label>& subtitleLabel() const { return subtitleLabel_; }
    const std::shared_ptr<ZVButton>& actionButton() const { return actionButton_; }
    const std::shared_ptr<platform::Button>& closeButton() const { return closeButton_; }

private:
    void build();

    std::shared_ptr<platform::View> contentView_;
    std::shared_ptr<platform::Label> leftPageLabel_;
    std::shared_ptr<platform::Label> titleLabel_;
    std::shared_ptr<platform::Label> subtitleLabel_;
    std::shared_ptr<ZVButton> actionButton_;
    std::shared_ptr<platform::Button> closeButton_;
    int titleType_ = -1;
    Block action_;
    Block close_;
    std::weak_ptr<MessageBoxUIDelegate> delegate_;
};
