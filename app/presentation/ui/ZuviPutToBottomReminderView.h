#pragma once
// A dark full-screen cover with a small dialog that suggests moving the application's icon
// into the home screen's dock: a title, a picture, a line of text and "OK", which removes
// it. A tap outside the dialog does nothing. Main thread.
#include <memory>
#include <string>

#include "platform/ui/View.h"

class ZVItemButton;

class ZuviPutToBottomReminderView : public platform::View {
public:
    // A reminder over the whole main screen.
    static std::shared_ptr<ZuviPutToBottomReminderView> view();
    static std::shared_ptr<ZuviPutToBottomReminderView> initWithFrame(const platform::Rect& frame);
    explicit ZuviPutToBottomReminderView(const platform::Rect& frame);
    ~ZuviPutToBottomReminderView() override;
    std::string className() const override { return "ZuviPutToBottomReminderView"; }

    void dismissSelf();

    const std::shared_ptr<platform::View>& dialog() const { return dialog_; }
    const std::shared_ptr<ZVItemButton>& okButton() const { return okButton_; }

private:
    void build();
    std::shared_ptr<platform::View> dialog_;
    std::shared_ptr<ZVItemButton> okButton_;
};
