#pragma once
// What the call path shows of the free-call side: the calling screens' pop-ups and the
// call advertisement. Main thread unless said.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/calling/CallCommercialManager.h"
#include "app/calling/ui/popups/VoipCallPopUpView.h"
#include "app/calling/ui/popups/VoipFirstCallView.h"
#include "platform/ui/View.h"

class CallLogDataModel;
namespace platform {
class Button;
class Label;
class Timer;
}  // namespace platform
