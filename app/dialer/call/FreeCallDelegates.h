#pragma once
// What the first-call offer and the free-call chooser tell their observer.

#include <string>

class VoipFirstCallViewDelegate {
public:
    virtual ~VoipFirstCallViewDelegate() = default;
    virtual void clickRegisterButton() = 0;
    virtual void clickNoInterestButton() = 0;
};

class VoipCallPopUpViewDelegate {
public:
    virtual ~VoipCallPopUpViewDelegate() = default;
    virtual void onClickFreeCallButton(const std::string& number) = 0;
    virtual void onClickNormalCallButton() = 0;
    virtual void onClickCancelButton() = 0;
    virtual void onClickInviteButton() = 0;
};
