#pragma once
// The host's channels: 0 and 1 unsigned, 2 to 5 with token, timestamp and version
// (3 and 4 signed). The network state comes from the shared reachability watcher.
#include <array>
#include <memory>

#include "calder/HostInterfaces.h"

class CalderChannelManager : public calder::IChannelManager {
public:
    CalderChannelManager();
    ~CalderChannelManager() override;
    calder::IChannel* channel(int type) override;
    int networkState() override;

private:
    std::array<std::unique_ptr<calder::IChannel>, 6> channels_;
};
