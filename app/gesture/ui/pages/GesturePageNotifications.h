#pragma once
// Broadcasts and user-defaults keys shared by the gesture pages (no sender).
#include "platform/foundation/Value.h"

#include "app/foundation/UserDefaultsCatalogue.h"

// A contact's number was chosen for a gesture. userInfo: the gesture name (a string).
inline constexpr const char* N_GESTURE_PERSON_SELECTED = "N_GESTURE_PERSON_SELECTED";
// Points for the editor's board. userInfo: an array of [x, y] arrays. Nothing posts it.
inline constexpr const char* N_GESTURE_ITEM_SELECTED = "N_GESTURE_ITEM_SELECTED";
// The last gesture was deleted from the settings page's grid.
inline constexpr const char* N_GESTURE_NOGESTURE = "N_GESTURE_NOGESTURE";
// The settings page's switch went on (CLOSE) or off (OPEN); receivers read the setting.
inline constexpr const char* kGestureSwitchedOnNotice = "N_GESTURE_SETTING_CLOSE";
inline constexpr const char* kGestureSwitchedOffNotice = "N_GESTURE_SETTING_OPEN";
// The root tab bar selects a tab. userInfo: its index as text ("1": the dial pad).
inline constexpr const char* kJumpToIndexPageNotice = "N_JUMP_TO_REGISTER_INDEX_PAGE";

// A gesture has been saved once: no more demos, and later saves just go back.
inline constexpr const UserDefaultsKeyBool& IS_FIRST_DIFINE_GESTURE = UserDefaultsCatalogue::kIsFirstDifineGesture;
// The number of saved gestures, after every save and deletion.
inline constexpr const UserDefaultsKeyInt& HOW_MUCH_GESTURES = UserDefaultsCatalogue::kHowMuchGestures;