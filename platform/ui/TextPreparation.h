#pragma once
// Loads the shared text engine's fonts ahead of the first measurement: a launch starts it
// before it builds its first screen, so that opening the font files and working out what
// each covers overlaps that work instead of holding up the first text laid out. What is
// measured and drawn afterwards is the same either way.
namespace platform {

class TextPreparation {
public:
    // Makes the shared text engine on a thread of its own and lays out a line of Latin
    // letters, digits and Chinese in the system font, plain and bold. Once per process;
    // returns at once.
    static void startInBackground();
    // The thread's priority (Thread's scale): above a launching main thread's.
    static constexpr double kPriority = 0.9;
};

}  // namespace platform
