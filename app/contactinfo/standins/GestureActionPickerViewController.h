#pragma once
// Stand-in until app/gesture: the page that picks a person's number and action for a new
// gesture and records the gesture.
// A plain page naming the person whose gesture is being made; its back button pops it.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui/ViewController.h"

class GestureActionPickerViewController : public platform::ViewController {
public:
    static std::shared_ptr<GestureActionPickerViewController> initWithPersonID(int32_t personID);
    std::string className() const override { return "GestureActionPickerViewController"; }
    int32_t personID() const { return personID_; }
    void loadView() override;

private:
    int32_t personID_ = 0;
};
