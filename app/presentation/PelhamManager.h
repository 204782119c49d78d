#pragma once
// The presentation system's owner as other subsystems reach it: the facade made at
// start-up, to which web pages report the presentation pages they open and load.
#include <memory>

class PresentationSystem;

class PelhamManager {
public:
    static std::shared_ptr<PresentationSystem> sharedPSInstance();
};
