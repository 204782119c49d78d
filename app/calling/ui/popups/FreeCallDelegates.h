#pragma once
// What the first-call offer, the free-call chooser and the area-code pop-up tell their
// observers.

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

// What the landline area-code pop-up tells the chooser.
class VoipLandlineAddZoneViewDelegate {
public:
    virtual ~VoipLandlineAddZoneViewDelegate() = default;
    // The area code and the number joined.
    virtual void sureButtonAction(const std::string& number) = 0;
    virtual void cancelButtonAction() = 0;
};
