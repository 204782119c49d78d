#pragma once
// What the gesture layer, its bar and the contact pages ask of the pages and the dial pad
// above them: the gesture editor for the dial pad's last unrecognised stroke (the bar's "Add
// a gesture"), a contact's gesture action picker, running a gesture's action on the dial
// pad, and whether the dial pad's result list is empty. app/shell installs the one
// implementation; callers read it through platform::Client<GestureClient>::get(). Main thread.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/base/Client.h"

namespace platform {
class ViewController;
}

class GestureClient {
public:
    static constexpr const char* kClientName = "GestureClient";
    virtual ~GestureClient() = default;

    // Null: no page opens.
    virtual std::shared_ptr<platform::ViewController> makeEditorForMissedStroke() = 0;
    virtual std::shared_ptr<platform::ViewController> makeActionPicker(int32_t personID) = 0;
    virtual void runGestureAction(const std::string& gestureName) = 0;
    virtual bool isResultListEmpty() = 0;
};
