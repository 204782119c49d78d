#pragma once
// What the personal-centre page answers for its head view and for the avatar chooser.
class PCHeadViewDelegate {
public:
    virtual ~PCHeadViewDelegate() = default;
    virtual void goBack() = 0;
    // Optional: told before the avatar chooser opens.
    virtual bool respondsToChooseUserPhoto() const { return false; }
    virtual void chooseUserPhoto() {}
};

// Told by the avatar chooser after a successful change.
class PhotoSelectDelegate {
public:
    virtual ~PhotoSelectDelegate() = default;
    virtual void photoSelected() = 0;
};
