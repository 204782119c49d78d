#pragma once
// What the notifications and start-up alerts ask of the presentation screens above them: the
// reminder to keep the application on the home screen's bottom row. app/shell installs the one
// implementation; read through platform::Client<ReminderViewClient>::get(). Main thread.
#include <memory>

#include "platform/base/Client.h"
#include "platform/ui/Geometry.h"

namespace platform {
class View;
}

class ReminderViewClient {
public:
    static constexpr const char* kClientName = "ReminderViewClient";
    virtual ~ReminderViewClient() = default;

    // The reminder view over `frame`.
    virtual std::shared_ptr<platform::View> makePutToBottomReminder(const platform::Rect& frame) = 0;
};
