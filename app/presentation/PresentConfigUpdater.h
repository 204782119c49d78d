#pragma once
// Loads the rule file at start-up and looks for newer ones. Until loading and updating
// are built, every operation does nothing: hosts and tests install a read set directly
// (PresentationSystem::setNewPresentations) and restore the histories themselves.
#include <functional>

class PresentConfigUpdater {
public:
    // Local load, then an update check.
    void loadLocalConfigAndUpdate();
    // Gated update check.
    void checkRemoteConfig();
    // Unconditional download and load.
    void fetchRemoteConfig();
    // Download only; the block is told whether the file was replaced.
    void onlyDownloadConfigFileWithBlock(std::function<void(bool)> block);
};
