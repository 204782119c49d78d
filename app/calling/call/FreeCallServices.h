#pragma once
// What the call path shows or calls of the free-call engine and the calling screens: the
// engine's front door and the calling screens' pop-ups. Main thread unless said.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/calling/commercial/CallCommercialManager.h"
#include "app/calling/popups/VoipCallPopUpView.h"
#include "app/calling/popups/VoipFirstCallView.h"
#include "platform/ui/View.h"

class CallLogDataModel;
namespace platform {
class Button;
class Label;
class Timer;
}  // namespace platform

// The call path's way into the free-call engine: the launch installs the engine's front
// door (VOIPCall::makeCall). Every number is also recorded, for the call path's tests.
class VoipCallStarter {
public:
    static void makeCall(const std::string& number);
    static void setStarter(std::function<void(const std::string&)> starter);
    static std::vector<std::string> startedForTesting();
    static void resetForTesting();
};
