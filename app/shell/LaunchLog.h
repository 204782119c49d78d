#pragma once
// The launch's record of the steps it hands to other subsystems (see LaunchNeighbours):
// each step writes one line, in order, from any thread. Tests and the device side read it
// back.
#include <string>
#include <vector>

class LaunchLog {
public:
    static void record(const std::string& line);
    static std::vector<std::string> lines();
    static void clear();
};
