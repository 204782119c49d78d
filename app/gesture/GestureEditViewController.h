#pragma once
// Stand-in until app/gesture: the gesture editor; this form shows the stroke it was
// opened with (the dial pad's last unrecognised stroke) and stores nothing; its back
// button closes it.
#include <memory>

#include "app/gesture/recognizer/GesturePoint.h"
#include "app/uikit/pages/FennickViewController.h"

class GestureEditViewController : public FennickViewController {
public:
    // A new editor for the gesture model's last unrecognised stroke.
    static std::shared_ptr<GestureEditViewController> initWithGesturePic();
    std::string className() const override { return "GestureEditViewController"; }

    void viewDidLoad() override;

    // The stroke the editor was opened with.
    const GesturePoints& gesturePoints() const { return points_; }

private:
    GesturePoints points_;
};
