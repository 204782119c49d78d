#pragma once
// Names of the broadcasts the dial pad posts and hears (the gesture layer's and its bar's,
// N_GESTURE_HIDE_UNREGN_BAR and N_DAILER_WILL_APPEAR among them, come from app/gesture).
#include "app/contactinfo/ui/screens/ZVABPersonActionController.h"
#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/gesture/GestureNotifications.h"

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
inline constexpr const UserDefaultsKeyInt& KEYBOARD_TYPE_RESTORE = UserDefaultsCatalogue::kKeyboardTypeRestore;
// Posted by the dial-pad page when its last character was deleted: the root tab bar ignores
// taps for a moment, so the tap that emptied the input does not fall through to a tab.
inline constexpr const char* N_ROOT_BAR_DISABLE_FOR_A_WHILE = "N_ROOT_BAR_DISABLE_FOR_A_WHILE";
// N_HIDE_PHONE_PAD (the person screens' add sheet asks the dial-pad page to hide its
// pad, saving the pad state first) comes from ZVABPersonActionController.h.
// The service accounts' unread state changed.
inline constexpr const char* N_PUBLIC_NUMBER_UPDATE = "N_PUBLIC_NUMBER_UPDATE";
// N_PELHAM_LOAD_CONFIG_SUCCESS (the presentation library loaded its rule file) comes from
// PelhamManager.h.
