#include "app/shell/ZuviWindow.h"

#include <cstdio>

void ZuviWindow::remoteControlReceivedWithEvent(const platform::RemoteControlEvent& event) {
    if (event.type != platform::RemoteControlEvent::kTypeRemoteControl) return;
    std::fprintf(stderr, "got remote event\n");
    if (event.subtype == platform::RemoteControlEvent::kSubtypeTogglePlayPause)
        std::fprintf(stderr, "handle play/pause\n");
}
