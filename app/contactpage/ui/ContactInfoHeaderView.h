#pragma once
// The clear bar over the top of a contact page: Back on the left, Edit (a contact) or Save
// (a number) on the right; each tap goes to the delegate. Main thread only.
#include <memory>

#include "platform/ui/View.h"

class ContactInfoModel;
namespace platform {
class Button;
}

class ContactInfoHeaderViewDelegate {
public:
    virtual ~ContactInfoHeaderViewDelegate() = default;
    virtual void onLeftButtonAction() = 0;
    virtual void onRightButtonAction() = 0;
};

class ContactInfoHeaderView : public platform::View {
public:
    // The page gives (0, 0, screen width, top offset + 45).
    static std::shared_ptr<ContactInfoHeaderView> initWithFrameAndInfoModel(const platform::Rect& frame,
                                                                            const ContactInfoModel& model);
    explicit ContactInfoHeaderView(const platform::Rect& frame) : platform::View(frame) {}
    std::string className() const override { return "ContactInfoHeaderView"; }

    // The right button's title again: "Edit" for a contact, "Save" for a number, other
    // kinds leave it.
    void refreshHeaderView(const ContactInfoModel& model);
    void onLeftButtonAction();
    void onRightButtonAction();

    std::shared_ptr<ContactInfoHeaderViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ContactInfoHeaderViewDelegate> d) { delegate_ = std::move(d); }

    const std::shared_ptr<platform::Button>& backButton() const { return backButton_; }
    const std::shared_ptr<platform::Button>& headerButton() const { return headerButton_; }

private:
    void build(const ContactInfoModel& model);

    std::shared_ptr<platform::Button> backButton_;
    std::shared_ptr<platform::Button> headerButton_;
    std::weak_ptr<ContactInfoHeaderViewDelegate> delegate_;
};
