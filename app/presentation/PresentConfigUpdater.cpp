#include "app/presentation/PresentConfigUpdater.h"

void PresentConfigUpdater::loadLocalConfigAndUpdate() {}
void PresentConfigUpdater::checkRemoteConfig() {}
void PresentConfigUpdater::fetchRemoteConfig() {}
void PresentConfigUpdater::onlyDownloadConfigFileWithBlock(std::function<void(bool)>) {}
