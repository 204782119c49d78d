#pragma once
// The view tree as text, one view a line, indented by depth:
//   Label (10 20; 100 30) text="Hello" hidden
// Frames are in the superview's coordinates; alpha and tag show when not 1 and 0.
#include <string>

namespace platform {

class View;

class ViewTreePrinter {
public:
    static std::string print(const View& root);
    // Every visible window, back to front.
    static std::string printScreen();
};

}  // namespace platform
