#pragma once
// Every stored user-defaults key of the application, each with its type, unit and one
// default, read and written through the typed accessors here and named nowhere else
// (build_checks.user_defaults_read_through_catalogue fails on a catalogued name in quotes
// elsewhere and on any raw defaults call outside this catalogue). The names and stored
// kinds are those earlier runs wrote, so stored values keep reading. A key chosen at run
// time (a settings row, a presentation setting, a page's key) is looked up by name with
// find(), which refuses names the catalogue does not hold; keys made of a prefix and a
// run-time part are families, and page-owned storage keeps its own prefix.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/foundation/Value.h"

struct UserDefaultsKeyBool {
    const char* name;
    bool fallback;
};
struct UserDefaultsKeyInt {
    const char* name;
    int32_t fallback;
    const char* unit = nullptr;
};
// An integer that may pass 32 bits (record ids, times in seconds stored as numbers).
struct UserDefaultsKeyLong {
    const char* name;
    int64_t fallback;
    const char* unit = nullptr;
};
struct UserDefaultsKeyReal {
    const char* name;
    double fallback;
    const char* unit = nullptr;
};
// Text; without a fallback nothing while no text is stored.
struct UserDefaultsKeyText {
    const char* name;
    const char* fallback = nullptr;
};
// A stored date (seconds since 1970); nothing while none is stored.
struct UserDefaultsKeyDate {
    const char* name;
};
// A list; stored as a keyed archive unless `archived` is false (kept as earlier runs stored it).
struct UserDefaultsKeyList {
    const char* name;
    bool archived = true;
};
struct UserDefaultsKeyDictionary {
    const char* name;
};
// Bytes stored as they are.
struct UserDefaultsKeyData {
    const char* name;
};
// A page-storage item (kept for the pages under "yp_storage_" + name) holding a time as the
// decimal text of milliseconds since 1970; read and written through LocalStorage.
struct PageStorageKeyTimeMs {
    const char* name;
};
// A page-storage item that native code reads or writes, kept as text; read and written
// through LocalStorage.
struct PageStorageKeyText {
    const char* name;
};
// The located position's latitude or longitude: the decimal text LocalStorage reads out of
// the stored location ("[latitude,longitude]"); never stored under its own name.
struct PageStorageKeyCoordinate {
    const char* name;
};
// Keys made at run time: prefix + a part the owner chooses (a point id, a file name, a URL).
struct UserDefaultsFamilyBool {
    const char* prefix;
};
struct UserDefaultsFamilyText {
    const char* prefix;
};
struct UserDefaultsFamilyLong {
    const char* prefix;
    const char* unit = nullptr;
};
// Storage owned by pages: whatever value the page stored, kept apart by its prefix.
struct UserDefaultsFamilyValue {
    const char* prefix;
};

namespace UserDefaultsCatalogue {

// --- keys whose default was settled ---
// The settings page shows automatic call-back on until the user turns it off.
inline constexpr UserDefaultsKeyBool kVoipAutoBackCallEnable{"VOIP_AUTO_BACK_CALL_ENABLE", true};
// Free-call minutes left; 600 while the server never reported any, so no low-balance warning.
inline constexpr UserDefaultsKeyInt kVoipBalance{"VOIP_BALANCE", 600, "minutes"};
// Whether the traffic reward is new to the user.
inline constexpr UserDefaultsKeyBool kFlowTrafficNew{"FLOW_TRAFFIC_NEW", true};
// The data-traffic bonus in MB, as the account query last reported it.
inline constexpr UserDefaultsKeyInt kFlowBonus{"FLOW_BONUS", 0, "MB"};
// A user is logged in (set by the login, removed with the login keys).
inline constexpr UserDefaultsKeyBool kZuviUserHasLogin{"ZUVI_USER_HAS_LOGIN", false};
// Free calls are switched on.
inline constexpr UserDefaultsKeyBool kIsVoipOn{"IS_VOIP_ON", false};
// The logged-in number, which is also the free-call account's name; nothing while logged out.
inline constexpr UserDefaultsKeyText kVoipRegisterAccountName{"VOIP_REGISTER_ACCOUNT_NAME"};
// The packaged presentation rule file is copied at the next start (fresh install, update).
inline constexpr UserDefaultsKeyBool kPelhamShouldCopyLocalFile{"PELHAM_SHOULD_COPY_LOCAL_FILE", true};
// The "market" guide point may show until the user opened the market entry.
inline constexpr UserDefaultsKeyBool kPelhamGuidePointMarket{"PELHAM_GUIDE_POINT_MARKET", true};
// The dial-pad search guide has been offered (once per installation).
inline constexpr UserDefaultsKeyBool kDialerSearchGuideShown{"DIALER_SEARCH_GUIDE_SHOWN", false};
// The skin in use.
inline constexpr UserDefaultsKeyText kAppCurrentSkinId{"APP_CURRENT_SKIN_ID",
                                                       "fennick.dialer.iphone.public.skin.default"};

// --- account ---
inline constexpr UserDefaultsKeyBool kCallFlowBusinessKnown{"CALL_FLOW_BUSINESS_KNOWN", false};
inline constexpr UserDefaultsKeyBool kMessageBoxDefaultMessageNeedAdd{"MESSAGE_BOX_DEFAULT_MESSAGE_NEED_ADD", false};
inline constexpr UserDefaultsKeyInt kPersonProfileGender{"PERSON_PROFILE_GENDER", 0};
inline constexpr UserDefaultsKeyInt kPersonProfileType{"PERSON_PROFILE_TYPE", 0};
inline constexpr UserDefaultsKeyText kPersonProfileUrl{"PERSON_PROFILE_URL"};
inline constexpr UserDefaultsKeyText kRegisterLastInputNumber{"REGISTER_LAST_INPUT_NUMBER"};
inline constexpr UserDefaultsKeyBool kShouldShowLoginGuide{"SHOULD_SHOW_LOGIN_GUIDE", false};
inline constexpr UserDefaultsKeyBool kUmfeedbackNewHint{"UMFEEDBACK_NEW_HINT", false};
inline constexpr UserDefaultsKeyText kUserPopupApi{"USER_POPUP_API"};
inline constexpr UserDefaultsKeyInt kUserPopupResult{"USER_POPUP_RESULT", 1};
inline constexpr UserDefaultsKeyBool kVoipFirstLogined{"VOIP_FIRST_LOGINED", false};
inline constexpr UserDefaultsKeyText kVoipInvitationCode{"VOIP_INVITATION_CODE"};
inline constexpr UserDefaultsKeyDictionary kVoipShortUrlDic{"VOIP_SHORT_URL_DIC"};
inline constexpr UserDefaultsKeyBool kXingeAdduserSuccess{"XINGE_ADDUSER_SUCCESS", false};
inline constexpr UserDefaultsKeyText kXingeDeviceToken{"XINGE_DEVICE_TOKEN"};

// --- callerid ---
inline constexpr UserDefaultsKeyDate kCalleridCheck{"CALLERID_CHECK"};
inline constexpr UserDefaultsKeyText kKeyActivatedProductVersion{"KEY_ACTIVATED_PRODUCT_VERSION"};

// --- calling ---
inline constexpr UserDefaultsKeyDictionary kCallAdUdpAddresses{"CALL_AD_UDP_ADDRESSES"};
inline constexpr UserDefaultsKeyBool kCollectAndUploadLog{"COLLECT_AND_UPLOAD_LOG", false};
inline constexpr UserDefaultsKeyDate kDueDateToPopInterfaceInvestigate{"DUE_DATE_TO_POP_INTERFACE_INVESTIGATE"};
inline constexpr UserDefaultsKeyDate kErrorHangupCompsateSuccessDate{"ERROR_HANGUP_COMPSATE_SUCCESS_DATE"};
inline constexpr UserDefaultsKeyList kExcludedMembersForIpRules{"EXCLUDED_MEMBERS_FOR_IP_RULES"};
inline constexpr UserDefaultsKeyInt kHangupFeatureGuideIndex{"HANGUP_FEATURE_GUIDE_INDEX", 0};
inline constexpr UserDefaultsKeyBool kHangupSpitGuide{"HANGUP_SPIT_GUIDE", false};
inline constexpr UserDefaultsKeyBool kIsCheckingSysytemCalllogGettingApp{"IS_CHECKING_SYSYTEM_CALLLOG_GETTING_APP",
                                                                         false};
inline constexpr UserDefaultsKeyBool kIsFirstLunchSwipeInCell{"IS_FIRST_LUNCH_SWIPE_IN_CELL", false};
inline constexpr UserDefaultsKeyBool kIsInterfaceInvestigateViewAlreadyShown{
    "IS_INTERFACE_INVESTIGATE_VIEW_ALREADY_SHOWN", false};
inline constexpr UserDefaultsKeyBool kIsLanchGestureApp{"IS_LANCH_GESTURE_APP", false};
inline constexpr UserDefaultsKeyBool kIsLaunchSettinForVersion{"IS_LAUNCH_SETTIN_FOR_VERSION", false};
inline constexpr UserDefaultsKeyBool kIsLaunchSkinSettingApp{"IS_LAUNCH_SKIN_SETTING_APP", false};
inline constexpr UserDefaultsKeyBool kIsLaunchSysytemCalllogGettingApp{"IS_LAUNCH_SYSYTEM_CALLLOG_GETTING_APP", false};
inline constexpr UserDefaultsKeyBool kIsPutAppToBottomReminderAlreadyShown{
    "IS_PUT_APP_TO_BOTTOM_REMINDER_ALREADY_SHOWN", false};
inline constexpr UserDefaultsKeyBool kIsSmartDialTipViewAleradyShown{"IS_SMART_DIAL_TIP_VIEW_ALERADY_SHOWN", false};
inline constexpr UserDefaultsKeyText kServerNumbersForFreeCall{"SERVER_NUMBERS_FOR_FREE_CALL"};
inline constexpr UserDefaultsKeyBool kSmarteyeTipviewHaveAlreadyShown{"SMARTEYE_TIPVIEW_HAVE_ALREADY_SHOWN", false};
inline constexpr UserDefaultsKeyBool kVoip17NumberAlert{"VOIP_17_NUMBER_ALERT", false};
inline constexpr UserDefaultsKeyBool kVoipBackCallEnable{"VOIP_BACK_CALL_ENABLE", false};
inline constexpr UserDefaultsKeyBool kVoipCallbackWizardShown{"VOIP_CALLBACK_WIZARD_SHOWN", false};
inline constexpr UserDefaultsKeyBool kVoipCallErrorOversea{"VOIP_CALL_ERROR_OVERSEA", false};
inline constexpr UserDefaultsKeyBool kVoipCallErrorXinjiang{"VOIP_CALL_ERROR_XINJIANG", false};
inline constexpr UserDefaultsKeyBool kVoipCallOverseaRemind{"VOIP_CALL_OVERSEA_REMIND", false};
inline constexpr UserDefaultsKeyBool kVoipCallService{"VOIP_CALL_SERVICE", false};
inline constexpr UserDefaultsKeyInt kVoipCallSpitButtonPressState{"VOIP_CALL_SPIT_BUTTON_PRESS_STATE", 0};
inline constexpr UserDefaultsKeyBool kVoipCellDataAcceptingRemind{"VOIP_CELL_DATA_ACCEPTING_REMIND", false};
inline constexpr UserDefaultsKeyBool kVoipFirstCall{"VOIP_FIRST_CALL", false};
inline constexpr UserDefaultsKeyBool kVoipFirstCallFriend{"VOIP_FIRST_CALL_FRIEND", false};
inline constexpr UserDefaultsKeyBool kVoipShouldGuideBackCall{"VOIP_SHOULD_GUIDE_BACK_CALL", false};
inline constexpr UserDefaultsKeyDictionary kVoipShowAlertDic{"VOIP_SHOW_ALERT_DIC"};
inline constexpr UserDefaultsKeyBool kYellowpageGuideViewHaveAlreadyShown{"YELLOWPAGE_GUIDE_VIEW_HAVE_ALREADY_SHOWN",
                                                                          false};
inline constexpr UserDefaultsKeyText kClickCommercialUrl{"click_commercial_url"};
inline constexpr UserDefaultsKeyText kShowCommercialUrl{"show_commercial_url"};

// --- calllog ---
inline constexpr UserDefaultsKeyInt kDataCurrentCalllogCount{"DATA_CURRENT_CALLLOG_COUNT", -1};
inline constexpr UserDefaultsKeyInt kLastSynSystemcalllogRowid{"LAST_SYN_SYSTEMCALLLOG_ROWID", 0};

// --- contactlist ---
inline constexpr UserDefaultsKeyBool kVoipFirstVisitZuviPageWithAlert{"VOIP_FIRST_VISIT_ZUVI_PAGE_WITH_ALERT", false};

// --- contacts ---
inline constexpr UserDefaultsKeyBool kContactAccessibility{"CONTACT_ACCESSIBILITY", false};
// The group the contact list shows; -1 for all contacts.
inline constexpr UserDefaultsKeyLong kCurrentCheckedGroupId{"CURRENT_CHECKED_GROUP_ID", -1};
inline constexpr UserDefaultsKeyBool kIsGroupFirstSynchronized{"is_group_first_synchronized", false};
// The second in which the contact cache last read the whole address book (its fill from the
// book, or a merge committed to the tables); 0 while unknown.
inline constexpr UserDefaultsKeyLong kContactBookReadSecond{"CONTACT_BOOK_READ_SECOND", 0, "seconds since 1970"};

// --- dialer ---
inline constexpr UserDefaultsKeyInt kKeyboardTypeRestore{"KEYBOARD_TYPE_RESTORE", 0};

// --- feedback ---
// The installation started fresh rather than as an upgrade (written at every launch).
inline constexpr UserDefaultsKeyBool kIsZuviNewer{"IS_ZUVI_NEWER", true};
// The red point of the personal-centre menu shows until its first tap.
inline constexpr UserDefaultsKeyBool kShouldMenuPointShow{"SHOULD_MENU_POINT_SHOW", true};
inline constexpr UserDefaultsKeyDate kUmfeedbackAutoReplyTime{"UMFEEDBACK_AUTO_REPLY_TIME"};
inline constexpr UserDefaultsKeyBool kUmfeedbackInfoCollect{"UMFEEDBACK_INFO_COLLECT", false};
inline constexpr UserDefaultsKeyInt kUmfeedbackInfoCollectCount{"UMFEEDBACK_INFO_COLLECT_COUNT", 0};
inline constexpr UserDefaultsKeyBool kUmfeedbackInfoLoad{"UMFEEDBACK_INFO_LOAD", false};
inline constexpr UserDefaultsKeyBool kUmfeedbackInfoLoadNoregister{"UMFEEDBACK_INFO_LOAD_NOREGISTER", false};
inline constexpr UserDefaultsKeyInt kUmfeedbackMessageCount{"UMFEEDBACK_MESSAGE_COUNT", 0};
inline constexpr UserDefaultsKeyBool kUmfeedbackMessageFirstReply{"UMFEEDBACK_MESSAGE_FIRST_REPLY", false};
inline constexpr UserDefaultsKeyInt kUmfeedbackMessageId{"UMFEEDBACK_MESSAGE_ID", 100};

// --- foundation ---
inline constexpr UserDefaultsKeyList kApplelanguages{"AppleLanguages"};
inline constexpr UserDefaultsKeyDate kLastDatePushUmengEventLogSentNextLaunch{
    "LAST_DATE_PUSH_UMENG_EVENT_LOG_SENT_NEXT_LAUNCH"};
inline constexpr UserDefaultsKeyInt kSqlDatabaseVersionKey{"SQL_DATABASE_VERSION_KEY", 0};
inline constexpr UserDefaultsKeyText kUsageRecordedCrashDigest{"usage_recorded_crash_digest"};

// --- gesture ---
inline constexpr UserDefaultsKeyBool kIsOpenGestureRecognizer{"IS_OPEN_GESTURE_RECOGNIZER", false};
inline constexpr UserDefaultsKeyInt kHowMuchGestures{"HOW_MUCH_GESTURES", 0};
inline constexpr UserDefaultsKeyBool kIsFirstDifineGesture{"IS_FIRST_DIFINE_GESTURE", false};

// --- jobs ---
inline constexpr UserDefaultsKeyText kActivateIdentifier{"ACTIVATE_IDENTIFIER"};
inline constexpr UserDefaultsKeyList kScheduleTasks{"SCHEDULE_TASKS"};

// --- localservices ---
inline constexpr UserDefaultsKeyText kCurrentYellowCityKey{"CURRENT_YELLOW_CITY_KEY"};
inline constexpr UserDefaultsKeyText kLastModified{"Last-Modified"};
inline constexpr UserDefaultsKeyList kIndexCategoryBlackList{"index_category_black_list"};
inline constexpr UserDefaultsKeyText kIndexCitySelected{"index_city_selected"};
inline constexpr UserDefaultsKeyBool kIndexHasActivity{"index_has_activity", false};
inline constexpr UserDefaultsKeyList kIndexRequestActivity{"index_request_activity"};
inline constexpr UserDefaultsKeyDictionary kIndexRequestData{"index_request_data"};
inline constexpr UserDefaultsKeyText kIndexRequestDataFilter{"index_request_data_filter"};
inline constexpr UserDefaultsKeyLong kLastZipDownloadTime{"last_zip_download_time", 0, "seconds since 1970"};
inline constexpr UserDefaultsKeyDictionary kYpHiddenInfoKey{"yp_hidden_info_key"};
inline constexpr UserDefaultsKeyText kZipCurrentVersion{"zip_current_version"};
inline constexpr UserDefaultsKeyText kZipDownloadEtag{"zip_download_etag"};
inline constexpr UserDefaultsKeyInt kZipDownloadLength{"zip_download_length", 0, "bytes"};
inline constexpr UserDefaultsKeyBool kZipInitUnzip{"zip_init_unzip", false};
inline constexpr UserDefaultsKeyText kZipNativeVersion{"zip_native_version"};

// --- net ---
inline constexpr UserDefaultsKeyDate kAppActivateTimeSchedule{"APP_ACTIVATE_TIME_SCHEDULE"};
inline constexpr UserDefaultsKeyText kAppTaskBonus{"APP_TASK_BONUS"};
inline constexpr UserDefaultsKeyInt kAppTaskBonusAlertId{"APP_TASK_BONUS_ALERT_ID", 0};
inline constexpr UserDefaultsKeyDate kAuroraActivateSchedule{"AURORA_ACTIVATE_SCHEDULE"};
inline constexpr UserDefaultsKeyList kCalderProxyDictionary{"CALDER_PROXY_DICTIONARY"};
inline constexpr UserDefaultsKeyDate kCalderProxySchedule{"CALDER_PROXY_SCHEDULE"};
inline constexpr UserDefaultsKeyInt kCalderProxyVersion{"CALDER_PROXY_VERSION", 0};
inline constexpr UserDefaultsKeyDate kCallAdUdpAddUpdate{"CALL_AD_UDP_ADD_UPDATE"};
inline constexpr UserDefaultsKeyBool kFlowStreamHeaderButton{"FLOW_STREAM_HEADER_BUTTON", false};
inline constexpr UserDefaultsKeyBool kHasRecordUserInterRomaing{"HAS_RECORD_USER_INTER_ROMAING", false};
inline constexpr UserDefaultsKeyDate kIntervalCheckSwap{"INTERVAL_CHECK_SWAP"};
inline constexpr UserDefaultsKeyBool kIsAppAdActivate{"IS_APP_AD_ACTIVATE", false};
inline constexpr UserDefaultsKeyData kKeyFeatureQueue{"KEY_FEATURE_QUEUE"};
inline constexpr UserDefaultsKeyBool kKeyIsYellowCityUpdateInProcess{"KEY_IS_YELLOW_CITY_UPDATE_IN_PROCESS", false};
inline constexpr UserDefaultsKeyDate kStreamRefreshHistoryTime{"STREAM_REFRESH_HISTORY_TIME"};
inline constexpr UserDefaultsKeyBool kTaskBonusDailyAlert{"TASK_BONUS_DAILY_ALERT", false};
inline constexpr UserDefaultsKeyText kUserPopupResponse{"USER_POPUP_RESPONSE"};
inline constexpr UserDefaultsKeyDate kVoipAccountInfoCheckTime{"VOIP_ACCOUNT_INFO_CHECK_TIME"};
inline constexpr UserDefaultsKeyText kVoipConfigString{"VOIP_CONFIG_STRING"};
inline constexpr UserDefaultsKeyDate kVoipEdgeServerCheck{"VOIP_EDGE_SERVER_CHECK"};
inline constexpr UserDefaultsKeyDate kVoipFecCheck{"VOIP_FEC_CHECK"};
inline constexpr UserDefaultsKeyInt kVoipInvitationUsedCount{"VOIP_INVITATION_USED_COUNT", 0};
inline constexpr UserDefaultsKeyInt kVoipIsNewAccount{"VOIP_IS_NEW_ACCOUNT", 1};
inline constexpr UserDefaultsKeyDate kVoipLogUploadCheck{"VOIP_LOG_UPLOAD_CHECK"};
inline constexpr UserDefaultsKeyInt kVoipMonthBalance{"VOIP_MONTH_BALANCE", -1, "minutes"};
inline constexpr UserDefaultsKeyText kVoipRegisterSecretCode{"VOIP_REGISTER_SECRET_CODE"};
inline constexpr UserDefaultsKeyInt kVoipRegisterTime{"VOIP_REGISTER_TIME", 0};
inline constexpr UserDefaultsKeyInt kVoipShareTimeCount{"VOIP_SHARE_TIME_COUNT", 0};
inline constexpr UserDefaultsKeyBool kVoipStreamHeaderButton{"VOIP_STREAM_HEADER_BUTTON", false};
inline constexpr UserDefaultsKeyDate kVoipUserExistCheckTime{"VOIP_USER_EXIST_CHECK_TIME"};
inline constexpr UserDefaultsKeyBool kInterRoaming{"inter_roaming", false};
inline constexpr UserDefaultsKeyDate kLastCheckUpdateDate{"last_check_update_date"};

// --- notifications ---
inline constexpr UserDefaultsKeyDate kFirstLoadZuviTime{"FIRST_LOAD_ZUVI_TIME"};
inline constexpr UserDefaultsKeyBool kIsCustomerRateZuvi{"IS_CUSTOMER_RATE_ZUVI", false};
inline constexpr UserDefaultsKeyBool kIsFirstLoadRateView{"IS_FIRST_LOAD_RATE_VIEW", false};
inline constexpr UserDefaultsKeyBool kIsUnexpectedlyQuits{"IS_UNEXPECTEDLY_QUITS", false};
inline constexpr UserDefaultsKeyBool kRateIsAlertView{"RATE_IS_ALERT_VIEW", false};
inline constexpr UserDefaultsKeyInt kRateZuviNoCount{"RATE_ZUVI_NO_COUNT", 0};

// --- numbers ---
inline constexpr UserDefaultsKeyBool kIsAutoDailIp{"IS_AUTO_DAIL_IP", false};
inline constexpr UserDefaultsKeyBool kIsSetRoming{"IS_SET_ROMING", false};
inline constexpr UserDefaultsKeyBool kIsSmartDailAdvice{"IS_SMART_DAIL_ADVICE", false};
inline constexpr UserDefaultsKeyInt kNumberRulesVersion{"NUMBER_RULES_VERSION", 1};
// The resident area code the user set for dialling rules; nothing while unset.
inline constexpr UserDefaultsKeyText kNumberAreaCode{"NUMBER_AREA_CODE"};
inline constexpr UserDefaultsKeyText kCurrentChinaCarrier{"CURRENT_CHINA_CARRIER"};
inline constexpr UserDefaultsKeyText kCurrentSimMnc{"CURRENT_SIM_MNC"};
inline constexpr UserDefaultsKeyText kCurrentNetworkMnc{"CURRENT_NETWORK_MNC"};
// The SIM operator code seen at the last check.
inline constexpr UserDefaultsKeyText kLastSeenSimMnc{"LAST_SEEN_SIM_MNC"};

// --- payments ---
inline constexpr UserDefaultsKeyBool kNoPayConfirmPrompt{"NO_PAY_CONFIRM_PROMPT", false};

// --- presentation ---
inline constexpr UserDefaultsKeyInt kKeyFeatureQueueVersion{"KEY_FEATURE_QUEUE_VERSION", 0};
inline constexpr UserDefaultsKeyInt kLastStartupPresentTime{"LAST_STARTUP_PRESENT_TIME", 0, "seconds since 1970"};
inline constexpr UserDefaultsKeyInt kLastToolbarPresentTime{"LAST_TOOLBAR_PRESENT_TIME", 0, "seconds since 1970"};
inline constexpr UserDefaultsKeyInt kLastWifiCheckSucceedTime{"LAST_WIFI_CHECK_SUCCEED_TIME", 0, "seconds since 1970"};
inline constexpr UserDefaultsKeyInt kPresentFirstUsedTime{"PRESENT_FIRST_USED_TIME", 0, "seconds since 1970"};
inline constexpr UserDefaultsKeyInt kPresentLastCheckTime{"PRESENT_LAST_CHECK_TIME", 0, "seconds since 1970"};

// --- rewards ---
inline constexpr UserDefaultsKeyBool kFlowHintShown{"FLOW_HINT_SHOWN", false};
inline constexpr UserDefaultsKeyBool kNewerWizardRead{"NEWER_WIZARD_READ", false};
inline constexpr UserDefaultsKeyReal kShareCheckNextUpdateTime{"SHARE_CHECK_NEXT_UPDATE_TIME", 0, "seconds since 1970"};

// --- serviceaccounts ---
inline constexpr UserDefaultsKeyBool kGetPublicnumberInfos{"get_publicnumber_infos", false};
inline constexpr UserDefaultsKeyInt kGetPublicnumberInfosTime{"get_publicnumber_infos_time", 0, "seconds since 1970"};

// --- settings ---
inline constexpr UserDefaultsKeyBool kIsSimChanged{"IS_SIM_CHANGED", false};
inline constexpr UserDefaultsKeyBool kVoipEnableCellData{"VOIP_ENABLE_CELL_DATA", false};

// --- shell ---
inline constexpr UserDefaultsKeyText kApplePushToken{"APPLE_PUSH_TOKEN"};
inline constexpr UserDefaultsKeyText kFirstLaunchVersion{"FIRST_LAUNCH_VERSION"};
inline constexpr UserDefaultsKeyText kLastLaunchVersion{"LAST_LAUNCH_VERSION"};
inline constexpr UserDefaultsKeyBool kNewuser{"NewUser", true};
inline constexpr UserDefaultsKeyText kOpenudid{"OpenUDID"};
inline constexpr UserDefaultsKeyBool kPelhamGuidePointRefresh{"PELHAM_GUIDE_POINT_REFRESH", false};
inline constexpr UserDefaultsKeyInt kVoipIncomingAlertBadgeNumber{"VOIP_INCOMING_ALERT_BADGE_NUMBER", 0};
inline constexpr UserDefaultsKeyText kZvopenudid{"ZVOpenUDID"};
inline constexpr UserDefaultsKeyBool kScrolltipsview{"scrollTipsView", false};
inline constexpr UserDefaultsKeyText kYpUserTag{"yp_user_tag"};

// --- uikit ---
inline constexpr UserDefaultsKeyText kGloballyUniqueId{"GLOBALLY_UNIQUE_ID"};

// --- voip ---
inline constexpr UserDefaultsKeyDate kIntervalAppActivate{"INTERVAL_APP_ACTIVATE"};
inline constexpr UserDefaultsKeyList kNewZuvierNumberArray{"NEW_ZUVIER_NUMBER_ARRAY"};
inline constexpr UserDefaultsKeyBool kVoipBackCallNameSaved{"VOIP_BACK_CALL_NAME_SAVED", false};
inline constexpr UserDefaultsKeyLong kVoipBackCallPersonId{"VOIP_BACK_CALL_PERSON_ID", -1};
inline constexpr UserDefaultsKeyBool kVoipCallCellDataHasRemind{"VOIP_CALL_CELL_DATA_HAS_REMIND", false};
inline constexpr UserDefaultsKeyList kVoipEdgeServers{"VOIP_EDGE_SERVERS", false};
inline constexpr UserDefaultsKeyText kVoipHostUrl{"VOIP_HOST_URL"};
inline constexpr UserDefaultsKeyBool kVoipInternationalEnableCellData{"VOIP_INTERNATIONAL_ENABLE_CELL_DATA", false};
inline constexpr UserDefaultsKeyBool kVoipInternationalRoamingReminder{"VOIP_INTERNATIONAL_ROAMING_REMINDER", false};
inline constexpr UserDefaultsKeyText kVoipSipInstanceId{"VOIP_SIP_INSTANCE_ID"};
inline constexpr UserDefaultsKeyText kVoipTurnPassword{"VOIP_TURN_PASSWORD"};
inline constexpr UserDefaultsKeyText kVoipTurnUser{"VOIP_TURN_USER"};

// Removed with the account keys at logout.
inline constexpr UserDefaultsKeyBool kVoipQueuePageHasVisit{"VOIP_QUEUE_PAGE_HAS_VISIT", false};
inline constexpr UserDefaultsKeyDate kVoipLoginQueueNumberTime{"VOIP_LOGIN_QUEUE_NUMBER_TIME"};

// The first-call-to-a-friend notice was shown.
inline constexpr UserDefaultsKeyBool kIsFirstCallFriendWithoutVoip{"IS_FIRST_CALL_FRIEND_WITHOUT_VOIP", false};

// --- families and page-owned storage ---
// A dismissed guide point of the presentation rules: prefix + toast id + "_" + point id.
inline constexpr UserDefaultsFamilyBool kGuidePointDismissed{"pelham_guide_point:"};
// When a bonus task was last completed, seconds since 1970: prefix + task id.
inline constexpr UserDefaultsFamilyLong kTaskBonusTime{"TASK_BONUS_TIME_", "seconds since 1970"};
// The version of a packaged caller-id file last copied out: prefix + file name.
inline constexpr UserDefaultsFamilyText kCalleridPackagedVersion{"CALLERID_PACKAGED_VERSION_"};
// The service client's plain settings: prefix + setting name (its secrets go to the secret store).
inline constexpr UserDefaultsFamilyText kCalderSetting{"CALDER_SETTING_"};
// A local-services package download in progress, by its URL (the whole key).
inline constexpr UserDefaultsFamilyBool kPackageDownloadPending{""};
// A notification shown once, by its own key (the whole key).
inline constexpr UserDefaultsFamilyBool kNotificationShown{""};
// A dial rule's switch, by the rule's key (the whole key); the rule table holds the default.
inline constexpr UserDefaultsFamilyBool kDialRuleEnabled{""};
// Page storage kept for the local-services pages.
inline constexpr UserDefaultsFamilyValue kPageStorage{"yp_storage_"};
// Values the web pages store through the bridge.
inline constexpr UserDefaultsFamilyValue kPageKeys{"web_page_key_"};

// When the location helper last stored the position, the street address and the city.
inline constexpr PageStorageKeyTimeMs kNativeParamLocateCacheTime{"native_param_locate_cache_time"};
inline constexpr PageStorageKeyTimeMs kNativeParamAddrCacheTime{"native_param_addr_cache_time"};
inline constexpr PageStorageKeyTimeMs kNativeParamCityCacheTime{"native_param_city_cache_time"};
// Where the location helper last found the phone: the position ("[latitude,longitude]"),
// the street address and the city, and the position's two parts.
inline constexpr PageStorageKeyText kNativeParamLocation{"native_param_location"};
inline constexpr PageStorageKeyText kNativeParamAddr{"native_param_addr"};
inline constexpr PageStorageKeyText kNativeParamCity{"native_param_city"};
inline constexpr PageStorageKeyCoordinate kLatitude{"_lat"};
inline constexpr PageStorageKeyCoordinate kLongitude{"_lng"};
// The city the local-services pages show (kept as "city"), the located city they were told
// (kept as "loc_city"), and the located city last seen with its time (seconds since 1970, as
// text).
inline constexpr PageStorageKeyText kCity{"_city"};
inline constexpr PageStorageKeyText kLocCity{"_loc_city"};
inline constexpr PageStorageKeyText kCityLast{"_city_last"};
inline constexpr PageStorageKeyText kCityLastCacheTime{"_city_last_cache_time"};

// The milliseconds of a stored time item: decimal text, or a number an older run stored.
// A value below 10^11 was stored in seconds by an older run (10^11 ms is in 1973, 10^11 s
// thousands of years ahead) and is scaled. `rewrite` tells that the stored form differs
// from the decimal text of milliseconds. Nothing for an absent or unreadable value.
std::optional<long long> timeMsFromStored(const platform::Value& stored, bool* rewrite);

// The stored value when it is of the key's kind, else the key's default.
[[nodiscard]] bool read(const UserDefaultsKeyBool& key);
int32_t read(const UserDefaultsKeyInt& key);
int64_t read(const UserDefaultsKeyLong& key);
double read(const UserDefaultsKeyReal& key);
[[nodiscard]] std::optional<std::string> read(const UserDefaultsKeyText& key);
[[nodiscard]] std::optional<double> read(const UserDefaultsKeyDate& key);
[[nodiscard]] std::optional<platform::Value::Array> read(const UserDefaultsKeyList& key);
[[nodiscard]] std::optional<platform::Value::Dictionary> read(const UserDefaultsKeyDictionary& key);
[[nodiscard]] std::optional<platform::Value::Bytes> read(const UserDefaultsKeyData& key);

void write(const UserDefaultsKeyBool& key, bool value);
void write(const UserDefaultsKeyInt& key, int32_t value);
void write(const UserDefaultsKeyLong& key, int64_t value);
void write(const UserDefaultsKeyReal& key, double value);
// Nothing removes the key.
void write(const UserDefaultsKeyText& key, const std::optional<std::string>& value);
void write(const UserDefaultsKeyDate& key, double seconds);
void write(const UserDefaultsKeyList& key, platform::Value::Array value);
void write(const UserDefaultsKeyDictionary& key, platform::Value::Dictionary value);
void write(const UserDefaultsKeyData& key, platform::Value::Bytes value);

// Whether anything is stored under the key (of any kind).
bool isStored(const char* name);
template <class Key>
bool isStored(const Key& key) {
    return isStored(key.name);
}
void remove(const char* name);
template <class Key>
void remove(const Key& key) {
    remove(key.name);
}
// Writes the stored values out now.
void synchronize();

// Families: the member named by `part`.
[[nodiscard]] bool read(const UserDefaultsFamilyBool& family, const std::string& part, bool fallback = false);
void write(const UserDefaultsFamilyBool& family, const std::string& part, bool value);
[[nodiscard]] std::optional<std::string> read(const UserDefaultsFamilyText& family, const std::string& part);
void write(const UserDefaultsFamilyText& family, const std::string& part, const std::string& value);
[[nodiscard]] std::optional<int64_t> read(const UserDefaultsFamilyLong& family, const std::string& part);
void write(const UserDefaultsFamilyLong& family, const std::string& part, int64_t value);
platform::Value read(const UserDefaultsFamilyValue& family, const std::string& part);
// A null value removes the member.
void write(const UserDefaultsFamilyValue& family, const std::string& part, const platform::Value& value);
bool isStored(const UserDefaultsFamilyBool& family, const std::string& part);
template <class Family>
void remove(const Family& family, const std::string& part) {
    remove((std::string(family.prefix) + part).c_str());
}
// Removes every stored key whose name contains `text` (whole-key families such as the
// package downloads, whose keys are URLs).
void removeKeysContaining(const std::string& text);

// --- keys chosen at run time ---
using Entry = std::variant<const UserDefaultsKeyBool*, const UserDefaultsKeyInt*, const UserDefaultsKeyLong*,
                           const UserDefaultsKeyReal*, const UserDefaultsKeyText*, const UserDefaultsKeyDate*,
                           const UserDefaultsKeyList*, const UserDefaultsKeyDictionary*, const UserDefaultsKeyData*>;
// The entry of that name; nothing for a name the catalogue does not hold.
[[nodiscard]] std::optional<Entry> find(std::string_view name);
const char* nameOf(const Entry& entry);
// Every entry.
const std::vector<Entry>& all();
// The stored value of the entry as a value of its kind (its default when nothing of that
// kind is stored; null for an absent text, date, list, dictionary or data).
platform::Value readValue(const Entry& entry);
// Stores the value when it is of the entry's kind (a number for bool, integer and real
// keys); false, and nothing stored, for a value of another kind. Null removes the key.
[[nodiscard]] bool writeValue(const Entry& entry, const platform::Value& value);

}  // namespace UserDefaultsCatalogue
