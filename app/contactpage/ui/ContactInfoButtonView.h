#pragma once
// The strip of shortcut buttons along the bottom of a contact page's header: call log,
// gesture, share and favourite for a contact (tags 0–3), call log, copy and share for a
// number (tags 4–6). A press that ends inside a button reports its tag. Main thread only.
#include <memory>
#include <vector>

#include "platform/ui/View.h"

class ContactInfoModel;
class ContactInfoButtonModel;

class ContactInfoButtonViewDelegate {
public:
    virtual ~ContactInfoButtonViewDelegate() = default;
    virtual void onButtonPressed(int tag) = 0;
};

class ContactInfoButtonView : public platform::View {
public:
    static std::shared_ptr<ContactInfoButtonView> initWithFrameAndInfoModel(const platform::Rect& frame,
                                                                            const ContactInfoModel& model);
    explicit ContactInfoButtonView(const platform::Rect& frame) : platform::View(frame) {}
    std::string className() const override { return "ContactInfoButtonView"; }

    // Throws every button away and builds them again for the model.
    void refreshButtonView(const ContactInfoModel& model);
    // The buttons for the model, left to right; the favourite follows the store.
    static std::vector<std::shared_ptr<ContactInfoButtonModel>> generateArray(const ContactInfoModel& model);
    void onButtonPressed(int tag);

    std::shared_ptr<ContactInfoButtonViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ContactInfoButtonViewDelegate> d) { delegate_ = std::move(d); }

private:
    void generateButton(const ContactInfoModel& model);

    std::weak_ptr<ContactInfoButtonViewDelegate> delegate_;
};
