#pragma once
// Names of the broadcasts between the gesture layer over the dial pad, the unrecognised-
// gesture bar and the pages around them (no sender; payloads as noted).

// The dial-pad page will appear: the layer clears a stroke left on screen.
inline constexpr const char* N_DAILER_WILL_APPEAR = "N_DAILER_WILL_APPEAR";
// A drawn stroke was not recognised. userInfo: the nearest gesture's name, or "" for none.
inline constexpr const char* N_GESTURE_UN_RECOGNIZER = "N_GESTURE_UN_RECOGNIZER";
// The bar is to hide: a touch began over a missed stroke, a dial list started to scroll,
// the root tab changed.
inline constexpr const char* N_GESTURE_HIDE_UNREGN_BAR = "N_GESTURE_HIDE_UNREGN_BAR";
// The bar hid, whichever way: the layer leaves gesture mode.
inline constexpr const char* N_UN_RECOGNIZER_EXIT_BAR = "N_UN_RECOGNIZER_EXIT_BAR";
// A touch began, and ended, on the keypad.
inline constexpr const char* N_KEYBOARD_USED = "N_KEYBOARD_USED";
inline constexpr const char* N_KEYBOARD_NOT_USED = "N_KEYBOARD_NOT_USED";
