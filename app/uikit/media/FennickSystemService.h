#pragma once
// The application's system sounds: key tones, a vibration, a vibration repeated while a
// free call rings, and the reminder sound. Callable from any thread.
#include "platform/media/SystemSounds.h"

class FennickSystemService {
public:
    // Plays that system sound once (the dial pad passes key tone ids from 1200 on).
    static void playKeySound(platform::SystemSoundID soundId);
    // One vibration.
    static void playVibrate();
    // The package's "Reminder.caf", released once it has played.
    static void playCaf();
    // Vibrates four times, 2, 4, 6 and 8 seconds after the start, and ends 2 seconds later;
    // nothing when a loop is already running.
    static void startLoopVibrate();
    // The loop ends at its next pass without vibrating again.
    static void stopLoopVibrate();

    // Passes left in the repeated vibration (greater than 0 while a loop runs).
    static int loopCounter();
    static constexpr double kLoopInterval = 2.0;
};
