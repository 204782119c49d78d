#pragma once
// The launch's record of the steps it hands to subsystems that are not built yet (see
// LaunchNeighbours): each stand-in writes one line, in order, from any thread. Tests and
// the device side read it back.
#include <string>
#include <vector>

class LaunchLog {
public:
    static void record(const std::string& line);
    static std::vector<std::string> lines();
    static void clear();
};
