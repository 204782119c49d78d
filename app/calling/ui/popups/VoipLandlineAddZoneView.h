#pragma once
// The dialog that asks for the area code of a landline number dialled without one, before
// a free call: the number, an area-code field on a number pad, and OK (enabled only when
// area code and number together form a Chinese number) and cancel. The answer goes to the
// delegate, which removes the dialog. Main thread.
#include <memory>
#include <string>

#include "app/calling/ui/popups/FreeCallDelegates.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/View.h"

class FlowInteractView;
class VoipSystemInpuField;
namespace platform {
class Button;
}

class VoipLandlineAddZoneView : public platform::View {
public:
    // Made through create(), which builds the view.
    VoipLandlineAddZoneView(const platform::Rect& frame, const std::string& number);
    static std::shared_ptr<VoipLandlineAddZoneView> create(const platform::Rect& frame, const std::string& number);
    ~VoipLandlineAddZoneView() override;
    std::string className() const override { return "VoipLandlineAddZoneView"; }
    void setDelegate(VoipLandlineAddZoneViewDelegate* delegate) { delegate_ = delegate; }
    const std::string& number() const { return number_; }
    void setNumber(const std::string& number) { number_ = number; }

    void didMoveToSuperview() override;
    void touchesBegan(const platform::TouchList& touches, const platform::Event& event) override;

    // The actions.
    void fieldChange();
    void sureButtonAction();
    void cancelButtonAction();

    const std::shared_ptr<FlowInteractView>& boardView() const { return boardView_; }
    const std::shared_ptr<VoipSystemInpuField>& numberField() const { return numberFiled_; }
    const std::shared_ptr<platform::Button>& sureButton() const { return sureButton_; }

private:
    void build();
    void keyboardWillBeShown(const platform::Notification& note);
    void keyboardWillBeHidden(const platform::Notification& note);
    void dismissKeyboard();

    std::shared_ptr<FlowInteractView> boardView_;
    std::shared_ptr<VoipSystemInpuField> numberFiled_;
    std::string number_;
    std::shared_ptr<platform::Button> sureButton_;
    VoipLandlineAddZoneViewDelegate* delegate_ = nullptr;
    platform::NotificationCenter::Token showToken_{}, hideToken_{};
};
