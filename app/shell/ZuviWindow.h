#pragma once
// The application's main window: a plain window that also takes remote-control events
// (only to log them).
#include "platform/ui/LocalNotification.h"
#include "platform/ui/Window.h"

class ZuviWindow : public platform::Window, public platform::RemoteControlReceiver {
public:
    using platform::Window::Window;
    std::string className() const override { return "ZuviWindow"; }
    void remoteControlReceivedWithEvent(const platform::RemoteControlEvent& event) override;
};
