#pragma once
// The bar of the call-history page in the person colour: Back (Delete while editing) on
// the left, the title, Edit (Done while editing; hidden without calls) on the right. Each
// button tells the delegate the current mode. Main thread only.
#include <memory>

#include "platform/ui/View.h"

class ContactInfoModel;
namespace platform {
class Button;
class Label;
}  // namespace platform

class ContactHistoryHeaderBarDelegate {
public:
    virtual ~ContactHistoryHeaderBarDelegate() = default;
    virtual void headerLeftButtonAction(int mode) = 0;
    virtual void headerRightButtonAction(int mode) = 0;
};

class ContactHistoryHeaderBar : public platform::View {
public:
    enum Mode : int { kNormal = 0, kEditing = 1, kNoCalls = 2 };

    static std::shared_ptr<ContactHistoryHeaderBar> initWithFrameAndModel(const platform::Rect& frame,
                                                                          const ContactInfoModel& model);
    explicit ContactHistoryHeaderBar(const platform::Rect& frame) : platform::View(frame) {}
    std::string className() const override { return "ContactHistoryHeaderBar"; }

    // Modes 0, 1 and 2 set the buttons; other values are only stored.
    void refreshHeaderMode(int mode);
    void headerLeftButtonAction();
    void headerRightButtonAction();

    int mode() const { return mode_; }
    std::shared_ptr<ContactHistoryHeaderBarDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ContactHistoryHeaderBarDelegate> d) { delegate_ = std::move(d); }
    const std::shared_ptr<platform::Button>& leftButton() const { return leftButton_; }
    const std::shared_ptr<platform::Button>& rightButton() const { return rightButton_; }
    const std::shared_ptr<platform::Label>& titleLabel() const { return titleLabel_; }

private:
    void build(const ContactInfoModel& model);

    int mode_ = kNormal;
    std::shared_ptr<platform::Button> leftButton_;
    std::shared_ptr<platform::Button> rightButton_;
    std::shared_ptr<platform::Label> titleLabel_;
    std::weak_ptr<ContactHistoryHeaderBarDelegate> delegate_;
};
