/*
 * Logs remote-control events and ignores other event types; a play/pause toggle gets a second
 * line, while any other subtype gets just the first.
 */
#include "app/shell/ZuviWindow.h"

#include <cstdio>

#include "platform/base/Log.h"

void ZuviWindow::remoteControlReceivedWithEvent(const platform::RemoteControlEvent& event) {
    if (event.type != platform::RemoteControlEvent::kTypeRemoteControl) return;
    platform::logf(platform::LogLevel::Info, "got remote event\n");
    if (event.subtype == platform::RemoteControlEvent::kSubtypeTogglePlayPause)
        platform::logf(platform::LogLevel::Info, "handle play/pause\n");
}
