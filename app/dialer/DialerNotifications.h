#pragma once
// Names of the broadcasts the dial pad posts and hears.
inline constexpr const char* N_DIALER_INPUT_EMPTY = "N_DIALER_INPUT_EMPTY";
inline constexpr const char* N_DIALER_INPUT_NOT_EMPTY = "N_DIALER_INPUT_NOT_EMPTY";
// userInfo: a bool, whether the list scrolls to the top.
inline constexpr const char* N_CALL_LOG_LIST_CHANGED = "N_CALL_LOG_LIST_CHANGED";
inline constexpr const char* N_REDRAW_PHONE_NUMBER_INPUT_VIEW = "N_REDRAW_PHONE_NUMBER_INPUT_VIEW";
inline constexpr const char* N_PHONE_PAD_SHOW = "N_PHONE_PAD_SHOW";
inline constexpr const char* N_PHONE_PAD_HIDE = "N_PHONE_PAD_HIDE";
inline constexpr const char* N_PHONE_PAD_LANGUAGE_CHANGED = "N_PHONE_PAD_LANGUAGE_CHANGED";
inline constexpr const char* N_CLICK_TOKEN_BUSY = "N_CLICK_TOKEN_BUSY";
inline constexpr const char* N_CLICK_TOKEN_IDLE = "N_CLICK_TOKEN_IDLE";
inline constexpr const char* N_HINT_BUTTON_CLICK = "N_HINT_BUTTON_CLICK";

// User-defaults key of the last keypad kind (0 T9, 1 QWERTY).
inline constexpr const char* KEYBOARD_TYPE_RESTORE = "KEYBOARD_TYPE_RESTORE";
