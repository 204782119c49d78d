#include "app/presentation/PelhamManager.h"

#include "app/presentation/PresentationSystem.h"

std::shared_ptr<PresentationSystem> PelhamManager::sharedPSInstance() { return PresentationSystem::sharedInstance(); }
