#pragma once
// Whether the web engine runs in this test program (its own display server and engine
// are started once, by the program's main), and why not.
#include <string>

namespace webkittest {

bool engineReady();
const std::string& skipReason();

}  // namespace webkittest
