#pragma once
// What the notifications ask of the calling popups above them: the notice for a phone roaming
// abroad. app/shell installs the one implementation; read through
// platform::Client<RoamingNoticeClient>::get(). Main thread.
#include <memory>

#include "platform/base/Client.h"
#include "platform/ui/Geometry.h"

namespace platform {
class View;
}

class RoamingNoticeClient {
public:
    static constexpr const char* kClientName = "RoamingNoticeClient";
    virtual ~RoamingNoticeClient() = default;

    // The full-screen notice over `frame`.
    virtual std::shared_ptr<platform::View> makeRoamingNotice(const platform::Rect& frame) = 0;
};
