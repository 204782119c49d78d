#pragma once
#include "app/foundation/UserDefaultsCatalogue.h"
// Names of the broadcasts the root page and its tab bar post and hear (the dial pad's own,
// N_ROOT_BAR_DISABLE_FOR_A_WHILE and N_GESTURE_HIDE_UNREGN_BAR among them, are in
// app/dialer; the local-services tab's N_SELECTED_YELLOWPAGE is in its page's header).

// userInfo: the tab index as a string "0", "1" or "2"; anything else is ignored.
inline constexpr const char* N_JUMP_TO_REGISTER_INDEX_PAGE = "N_JUMP_TO_REGISTER_INDEX_PAGE";
// Posted when a drag of the paging view begins.
inline constexpr const char* N_STARING_SCROLLING = "N_STARING_SCROLLING";
// Both mean "the gesture-dialling setting changed"; receivers read the setting itself.
inline constexpr const char* N_GESTURE_SETTING_OPEN = "N_GESTURE_SETTING_OPEN";
inline constexpr const char* N_GESTURE_SETTING_CLOSE = "N_GESTURE_SETTING_CLOSE";

// User-defaults keys of the pending bonus message shown when the root page appears.
inline constexpr const UserDefaultsKeyText& APP_TASK_BONUS = UserDefaultsCatalogue::kAppTaskBonus;
inline constexpr const UserDefaultsKeyInt& APP_TASK_BONUS_ALERT_ID = UserDefaultsCatalogue::kAppTaskBonusAlertId;
inline constexpr const UserDefaultsKeyBool& TASK_BONUS_DAILY_ALERT = UserDefaultsCatalogue::kTaskBonusDailyAlert;