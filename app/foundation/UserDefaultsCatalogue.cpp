/*
 * Turns typed key descriptions into reads and writes of the user-defaults store. The type of the
 * key picks the overload, and the overload picks the matching getter or setter, mostly of
 * UserDefaultsManager; the platform store is used directly where a value must go in unarchived or
 * where mere presence is asked for. Families join a prefix and a run-time part into a name and
 * then take the same route. For callers that hold just a name, find() yields a pointer to the key,
 * and readValue() and writeValue() lead back from it to the same typed overloads.
 * timeMsFromStored() stands apart: it converts a value already read and touches no store.
 */
#include "app/foundation/UserDefaultsCatalogue.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "app/foundation/UserDefaultsManager.h"
#include "platform/foundation/UserDefaults.h"

using platform::Value;
using UDM = UserDefaultsManager;

namespace UserDefaultsCatalogue {

// The key's type settles the result type at compile time, so a caller cannot ask for a flag as a
// number. The fallback travels with the key, which keeps call sites from choosing defaults of
// their own.
bool read(const UserDefaultsKeyBool& key) { return UDM::boolValueForKeyDefaultValue(key.name, key.fallback); }
int32_t read(const UserDefaultsKeyInt& key) { return UDM::intValueForKeyDefaultValue(key.name, key.fallback); }
int64_t read(const UserDefaultsKeyLong& key) {
    // Read as a general object, because the int getter used above returns 32 bits. The kind is
    // then checked here: a stored value that is not a number gives the fallback, -1 for
    // kCurrentCheckedGroupId for example.
    const Value v = UDM::objectForKeyDefaultValue(key.name, Value(key.fallback));
    return v.isNumber() ? v.integerValue() : key.fallback;
}
double read(const UserDefaultsKeyReal& key) { return UDM::doubleValueForKeyDefaultValue(key.name, key.fallback); }
std::optional<std::string> read(const UserDefaultsKeyText& key) {
    // A key without a fallback holds a null pointer, and a std::string must not be built from one,
    // so that case is turned into nullopt first.
    return UDM::stringForKeyDefaultValue(key.name,
                                         key.fallback ? std::optional<std::string>(key.fallback) : std::nullopt);
}
std::optional<double> read(const UserDefaultsKeyDate& key) { return UDM::dateForKey(key.name); }
std::optional<Value::Array> read(const UserDefaultsKeyList& key) { return UDM::arrayForKey(key.name); }
std::optional<Value::Dictionary> read(const UserDefaultsKeyDictionary& key) { return UDM::dictionaryForKey(key.name); }
std::optional<Value::Bytes> read(const UserDefaultsKeyData& key) {
    const Value v = UDM::objectForKeyDefaultValue(key.name, Value(Value::Bytes{}));
    if (!v.isData()) return std::nullopt;
    return v.dataValue();
}

// The manager's setters take the value first and the name second, the reverse of its getters.
void write(const UserDefaultsKeyBool& key, bool value) { UDM::setBoolValueForKey(value, key.name); }
void write(const UserDefaultsKeyInt& key, int32_t value) { UDM::setIntValueForKey(value, key.name); }
void write(const UserDefaultsKeyLong& key, int64_t value) { UDM::setObjectForKey(Value(value), key.name); }
void write(const UserDefaultsKeyReal& key, double value) { UDM::setDoubleValueForKey(value, key.name); }
void write(const UserDefaultsKeyText& key, const std::optional<std::string>& value) {
    UDM::setObjectForKey(value ? Value(*value) : Value(), key.name);
}
// Wrapped as a date so that the stored kind is a date; the bare double would go in as a number, as
// it does for a real key.
void write(const UserDefaultsKeyDate& key, double seconds) { UDM::setObjectForKey(Value::date(seconds), key.name); }
void write(const UserDefaultsKeyList& key, Value::Array value) {
    // The manager's route stores a keyed archive; the platform store takes the list as it is. Of
    // the catalogued lists, kVoipEdgeServers is the one declared unarchived. Changing the flag of
    // an existing key changes the form of what is written from then on, while read() uses
    // arrayForKey for both forms.
    if (key.archived)
        UDM::setObjectForKey(Value(std::move(value)), key.name);
    else
        platform::UserDefaults::standard()->setObjectForKey(Value(std::move(value)), key.name);
}
void write(const UserDefaultsKeyDictionary& key, Value::Dictionary value) {
    UDM::setObjectForKey(Value(std::move(value)), key.name);
}
// Bytes go in as they are, not as a keyed archive.
void write(const UserDefaultsKeyData& key, Value::Bytes value) {
    platform::UserDefaults::standard()->setObjectForKey(Value(std::move(value)), key.name);
}

// Asks the platform store itself, with no default in between, so a stored false or 0 still counts
// as stored while an absent key does not.
bool isStored(const char* name) { return !platform::UserDefaults::standard()->objectForKey(name).isNull(); }
// After a removal the key reads as its default again: kVoipBalance gives 600, and a text key
// without a fallback gives nothing.
void remove(const char* name) { UDM::removeObjectForKey(name); }
void synchronize() { UDM::synchronize(); }

namespace {
// Joins the two with no separator, so a separator has to be part of the prefix: "TASK_BONUS_TIME_"
// and "12" make "TASK_BONUS_TIME_12". Reads, writes and presence tests of families build their
// names here, and the remove() template in the header joins them the same way; the two must stay
// alike or a removal would miss its member.
std::string member(const char* prefix, const std::string& part) { return std::string(prefix) + part; }
}  // namespace

// A family carries no default, so the caller supplies one with the read. Callers of the same
// member have to agree on it, or an unset member would look different from place to place.
bool read(const UserDefaultsFamilyBool& family, const std::string& part, bool fallback) {
    return UDM::boolValueForKeyDefaultValue(member(family.prefix, part), fallback);
}
void write(const UserDefaultsFamilyBool& family, const std::string& part, bool value) {
    UDM::setBoolValueForKey(value, member(family.prefix, part));
}
bool isStored(const UserDefaultsFamilyBool& family, const std::string& part) {
    return !platform::UserDefaults::standard()->objectForKey(member(family.prefix, part)).isNull();
}
std::optional<std::string> read(const UserDefaultsFamilyText& family, const std::string& part) {
    return UDM::stringForKey(member(family.prefix, part));
}
void write(const UserDefaultsFamilyText& family, const std::string& part, const std::string& value) {
    UDM::setObjectForKey(Value(value), member(family.prefix, part));
}
// There is no fallback to return, so the optional keeps a stored 0 apart from nothing stored. A
// stored value of another kind, such as text, also reads as nothing.
std::optional<int64_t> read(const UserDefaultsFamilyLong& family, const std::string& part) {
    const Value v = UDM::objectForKey(member(family.prefix, part));
    if (!v.isNumber()) return std::nullopt;
    return v.integerValue();
}
void write(const UserDefaultsFamilyLong& family, const std::string& part, int64_t value) {
    UDM::setObjectForKey(Value(value), member(family.prefix, part));
}
// Handed back without a kind check, since pages may store any kind here; the caller has to test
// the kind before using it.
Value read(const UserDefaultsFamilyValue& family, const std::string& part) {
    return UDM::objectForKey(member(family.prefix, part));
}
void write(const UserDefaultsFamilyValue& family, const std::string& part, const Value& value) {
    UDM::setObjectForKey(value, member(family.prefix, part));
}

// Looks for the text anywhere in the name, not just at its start, and goes through the whole
// store, so a catalogued key whose name happens to contain it is removed too. An empty text is
// found in every name, so pass one specific enough to match the intended keys alone.
void removeKeysContaining(const std::string& text) {
    for (const auto& [name, value] : platform::UserDefaults::standard()->dictionaryRepresentation())
        if (name.find(text) != std::string::npos) UDM::removeObjectForKey(name);
}

// The list holds the addresses of the header's inline constexpr keys, which live as long as the
// program, so an Entry may be copied and kept freely. It is built once, at the first call. A key
// declared in the header but not entered here still works through its typed overloads, yet find()
// does not know it, so a new key needs both places. Families and page-storage keys have no
// alternative in Entry and cannot be listed.
const std::vector<Entry>& all() {
    static const std::vector<Entry> entries{
        Entry(&kVoipAutoBackCallEnable),
        Entry(&kVoipBalance),
        Entry(&kFlowTrafficNew),
        Entry(&kFlowBonus),
        Entry(&kZuviUserHasLogin),
        Entry(&kIsVoipOn),
        Entry(&kVoipRegisterAccountName),
        Entry(&kPelhamShouldCopyLocalFile),
        Entry(&kPelhamGuidePointMarket),
        Entry(&kDialerSearchGuideShown),
        Entry(&kAppCurrentSkinId),
        Entry(&kCallFlowBusinessKnown),
        Entry(&kMessageBoxDefaultMessageNeedAdd),
        Entry(&kPersonProfileGender),
        Entry(&kPersonProfileType),
        Entry(&kPersonProfileUrl),
        Entry(&kRegisterLastInputNumber),
        Entry(&kShouldShowLoginGuide),
        Entry(&kUmfeedbackNewHint),
        Entry(&kUserPopupApi),
        Entry(&kUserPopupResult),
        Entry(&kVoipFirstLogined),
        Entry(&kVoipInvitationCode),
        Entry(&kVoipShortUrlDic),
        Entry(&kXingeAdduserSuccess),
        Entry(&kXingeDeviceToken),
        Entry(&kCalleridCheck),
        Entry(&kKeyActivatedProductVersion),
        Entry(&kCallAdUdpAddresses),
        Entry(&kCollectAndUploadLog),
        Entry(&kDueDateToPopInterfaceInvestigate),
        Entry(&kErrorHangupCompsateSuccessDate),
        Entry(&kExcludedMembersForIpRules),
        Entry(&kHangupFeatureGuideIndex),
        Entry(&kHangupSpitGuide),
        Entry(&kIsCheckingSysytemCalllogGettingApp),
        Entry(&kIsFirstLunchSwipeInCell),
        Entry(&kIsInterfaceInvestigateViewAlreadyShown),
        Entry(&kIsLanchGestureApp),
        Entry(&kIsLaunchSettinForVersion),
        Entry(&kIsLaunchSkinSettingApp),
        Entry(&kIsLaunchSysytemCalllogGettingApp),
        Entry(&kIsPutAppToBottomReminderAlreadyShown),
        Entry(&kIsSmartDialTipViewAleradyShown),
        Entry(&kServerNumbersForFreeCall),
        Entry(&kSmarteyeTipviewHaveAlreadyShown),
        Entry(&kVoip17NumberAlert),
        Entry(&kVoipBackCallEnable),
        Entry(&kVoipCallbackWizardShown),
        Entry(&kVoipCallErrorOversea),
        Entry(&kVoipCallErrorXinjiang),
        Entry(&kVoipCallOverseaRemind),
        Entry(&kVoipCallService),
        Entry(&kVoipCallSpitButtonPressState),
        Entry(&kVoipCellDataAcceptingRemind),
        Entry(&kVoipFirstCall),
        Entry(&kVoipFirstCallFriend),
        Entry(&kVoipShouldGuideBackCall),
        Entry(&kVoipShowAlertDic),
        Entry(&kYellowpageGuideViewHaveAlreadyShown),
        Entry(&kClickCommercialUrl),
        Entry(&kShowCommercialUrl),
        Entry(&kDataCurrentCalllogCount),
        Entry(&kLastSynSystemcalllogRowid),
        Entry(&kVoipFirstVisitZuviPageWithAlert),
        Entry(&kContactAccessibility),
        Entry(&kCurrentCheckedGroupId),
        Entry(&kIsGroupFirstSynchronized),
        Entry(&kContactBookReadSecond),
        Entry(&kKeyboardTypeRestore),
        Entry(&kIsZuviNewer),
        Entry(&kShouldMenuPointShow),
        Entry(&kUmfeedbackAutoReplyTime),
        Entry(&kUmfeedbackInfoCollect),
        Entry(&kUmfeedbackInfoCollectCount),
        Entry(&kUmfeedbackInfoLoad),
        Entry(&kUmfeedbackInfoLoadNoregister),
        Entry(&kUmfeedbackMessageCount),
        Entry(&kUmfeedbackMessageFirstReply),
        Entry(&kUmfeedbackMessageId),
        Entry(&kApplelanguages),
        Entry(&kLastDatePushUmengEventLogSentNextLaunch),
        Entry(&kSqlDatabaseVersionKey),
        Entry(&kUsageRecordedCrashDigest),
        Entry(&kIsOpenGestureRecognizer),
        Entry(&kHowMuchGestures),
        Entry(&kIsFirstDifineGesture),
        Entry(&kActivateIdentifier),
        Entry(&kScheduleTasks),
        Entry(&kCurrentYellowCityKey),
        Entry(&kLastModified),
        Entry(&kIndexCategoryBlackList),
        Entry(&kIndexCitySelected),
        Entry(&kIndexHasActivity),
        Entry(&kIndexRequestActivity),
        Entry(&kIndexRequestData),
        Entry(&kIndexRequestDataFilter),
        Entry(&kLastZipDownloadTime),
        Entry(&kYpHiddenInfoKey),
        Entry(&kZipCurrentVersion),
        Entry(&kZipDownloadEtag),
        Entry(&kZipDownloadLength),
        Entry(&kZipInitUnzip),
        Entry(&kZipNativeVersion),
        Entry(&kAppActivateTimeSchedule),
        Entry(&kAppTaskBonus),
        Entry(&kAppTaskBonusAlertId),
        Entry(&kAuroraActivateSchedule),
        Entry(&kCalderProxyDictionary),
        Entry(&kCalderProxySchedule),
        Entry(&kCalderProxyVersion),
        Entry(&kCallAdUdpAddUpdate),
        Entry(&kFlowStreamHeaderButton),
        Entry(&kHasRecordUserInterRomaing),
        Entry(&kIntervalCheckSwap),
        Entry(&kIsAppAdActivate),
        Entry(&kKeyFeatureQueue),
        Entry(&kKeyIsYellowCityUpdateInProcess),
        Entry(&kStreamRefreshHistoryTime),
        Entry(&kTaskBonusDailyAlert),
        Entry(&kUserPopupResponse),
        Entry(&kVoipAccountInfoCheckTime),
        Entry(&kVoipConfigString),
        Entry(&kVoipEdgeServerCheck),
        Entry(&kVoipFecCheck),
        Entry(&kVoipInvitationUsedCount),
        Entry(&kVoipIsNewAccount),
        Entry(&kVoipLogUploadCheck),
        Entry(&kVoipMonthBalance),
        Entry(&kVoipRegisterSecretCode),
        Entry(&kVoipRegisterTime),
        Entry(&kVoipShareTimeCount),
        Entry(&kVoipStreamHeaderButton),
        Entry(&kVoipUserExistCheckTime),
        Entry(&kInterRoaming),
        Entry(&kLastCheckUpdateDate),
        Entry(&kFirstLoadZuviTime),
        Entry(&kIsCustomerRateZuvi),
        Entry(&kIsFirstLoadRateView),
        Entry(&kIsUnexpectedlyQuits),
        Entry(&kRateIsAlertView),
        Entry(&kRateZuviNoCount),
        Entry(&kIsAutoDailIp),
        Entry(&kIsSetRoming),
        Entry(&kIsSmartDailAdvice),
        Entry(&kNumberRulesVersion),
        Entry(&kNoPayConfirmPrompt),
        Entry(&kKeyFeatureQueueVersion),
        Entry(&kLastStartupPresentTime),
        Entry(&kLastToolbarPresentTime),
        Entry(&kLastWifiCheckSucceedTime),
        Entry(&kPresentFirstUsedTime),
        Entry(&kPresentLastCheckTime),
        Entry(&kFlowHintShown),
        Entry(&kNewerWizardRead),
        Entry(&kShareCheckNextUpdateTime),
        Entry(&kGetPublicnumberInfos),
        Entry(&kGetPublicnumberInfosTime),
        Entry(&kIsSimChanged),
        Entry(&kVoipEnableCellData),
        Entry(&kApplePushToken),
        Entry(&kFirstLaunchVersion),
        Entry(&kLastLaunchVersion),
        Entry(&kNewuser),
        Entry(&kOpenudid),
        Entry(&kPelhamGuidePointRefresh),
        Entry(&kVoipIncomingAlertBadgeNumber),
        Entry(&kZvopenudid),
        Entry(&kScrolltipsview),
        Entry(&kYpUserTag),
        Entry(&kGloballyUniqueId),
        Entry(&kIntervalAppActivate),
        Entry(&kNewZuvierNumberArray),
        Entry(&kVoipBackCallNameSaved),
        Entry(&kVoipBackCallPersonId),
        Entry(&kVoipCallCellDataHasRemind),
        Entry(&kVoipEdgeServers),
        Entry(&kVoipHostUrl),
        Entry(&kVoipInternationalEnableCellData),
        Entry(&kVoipInternationalRoamingReminder),
        Entry(&kVoipSipInstanceId),
        Entry(&kVoipTurnPassword),
        Entry(&kVoipTurnUser),
        Entry(&kNumberAreaCode),
        Entry(&kCurrentChinaCarrier),
        Entry(&kCurrentSimMnc),
        Entry(&kCurrentNetworkMnc),
        Entry(&kLastSeenSimMnc),
        Entry(&kVoipQueuePageHasVisit),
        Entry(&kVoipLoginQueueNumberTime),
        Entry(&kIsFirstCallFriendWithoutVoip),
    };
    return entries;
}

// One generic lambda serves the whole variant because each key type has a member called name; a
// key type added to Entry needs one as well, or this does not compile. The result points to the
// key's own literal and needs no freeing.
const char* nameOf(const Entry& entry) {
    return std::visit([](const auto* key) { return key->name; }, entry);
}

// Goes through the list in order and compares characters, not pointers, with case counting:
// "NewUser" is found and "NEWUSER" is not. The result is a copy of the entry, that is, a pointer
// to the same constexpr key.
std::optional<Entry> find(std::string_view name) {
    for (const Entry& entry : all())
        if (name == nameOf(entry)) return entry;
    return std::nullopt;
}

namespace {
// Turns a missing value into a null Value, which writeValue() in turn treats as a removal, so an
// absent text or list can be read and written back without storing anything.
template <class T>
Value optionalValue(const std::optional<T>& v) {
    return v ? Value(*v) : Value();
}
}  // namespace

Value readValue(const Entry& entry) {
    // std::visit needs an overload for each alternative of Entry, so a key type added there stops
    // the build here and in Writer until both handle it.
    struct Reader {
        Value operator()(const UserDefaultsKeyBool* k) const { return Value(read(*k)); }
        Value operator()(const UserDefaultsKeyInt* k) const { return Value(read(*k)); }
        Value operator()(const UserDefaultsKeyLong* k) const { return Value(read(*k)); }
        Value operator()(const UserDefaultsKeyReal* k) const { return Value(read(*k)); }
        Value operator()(const UserDefaultsKeyText* k) const { return optionalValue(read(*k)); }
        // Not passed through optionalValue(), which would wrap the double as a plain number;
        // writeValue() would then refuse to take it back for a date key.
        Value operator()(const UserDefaultsKeyDate* k) const {
            const auto d = read(*k);
            return d ? Value::date(*d) : Value();
        }
        Value operator()(const UserDefaultsKeyList* k) const { return optionalValue(read(*k)); }
        Value operator()(const UserDefaultsKeyDictionary* k) const { return optionalValue(read(*k)); }
        Value operator()(const UserDefaultsKeyData* k) const { return optionalValue(read(*k)); }
    };
    return std::visit(Reader{}, entry);
}

bool writeValue(const Entry& entry, const Value& value) {
    // Handled before the visit, because the kind tests below would refuse a null. The answer is
    // true whether or not anything was stored under the name.
    if (value.isNull()) {
        remove(nameOf(entry));
        return true;
    }
    // Each overload tests the kind first. If it fits, the comma expression runs the write and
    // yields true; if not, && stops before the write, so the store stays untouched and the answer
    // is false. Text "1" for a bool key is refused, for instance, while the number 1 is converted
    // with boolValue() and stored. For number keys the test asks just for a number, and the
    // accessor of the key's own type does the conversion.
    struct Writer {
        // A reference is enough, since the Writer lives only for the visit call below and the
        // caller's value outlives it.
        const Value& v;
        bool operator()(const UserDefaultsKeyBool* k) const { return v.isNumber() && (write(*k, v.boolValue()), true); }
        bool operator()(const UserDefaultsKeyInt* k) const { return v.isNumber() && (write(*k, v.intValue()), true); }
        bool operator()(const UserDefaultsKeyLong* k) const {
            return v.isNumber() && (write(*k, v.integerValue()), true);
        }
        bool operator()(const UserDefaultsKeyReal* k) const {
            return v.isNumber() && (write(*k, v.doubleValue()), true);
        }
        // An empty text is still a string and goes on to write(); it takes a null value to remove
        // the key.
        bool operator()(const UserDefaultsKeyText* k) const {
            return v.isString() && (write(*k, v.stringValue()), true);
        }
        bool operator()(const UserDefaultsKeyDate* k) const { return v.isDate() && (write(*k, v.dateValue()), true); }
        // Goes through the typed write(), so the key's archived flag decides the stored form here
        // as well.
        bool operator()(const UserDefaultsKeyList* k) const { return v.isArray() && (write(*k, v.arrayValue()), true); }
        bool operator()(const UserDefaultsKeyDictionary* k) const {
            return v.isDictionary() && (write(*k, v.dictionaryValue()), true);
        }
        bool operator()(const UserDefaultsKeyData* k) const { return v.isData() && (write(*k, v.dataValue()), true); }
    };
    return std::visit(Writer{value}, entry);
}

// Both stored forms end up in `value`, and `asText` remembers which one it was. Text "1400000000"
// is scaled to 1400000000000 with rewrite true; text "1400000000000" stays as it is with rewrite
// false; the number 1400000000000 also keeps its value, but rewrite is true because it was not
// text. When nothing is returned `rewrite` is left unset, so look at the result first.
std::optional<long long> timeMsFromStored(const Value& stored, bool* rewrite) {
    long long value = 0;
    bool asText = false;
    if (stored.isString()) {
        const std::string& text = stored.stringValue();
        if (text.empty()) return std::nullopt;
        char* end = nullptr;
        // strtoll sets errno on overflow but does not clear it on success, so an ERANGE left by an
        // earlier call would make good text look out of range.
        errno = 0;
        value = std::strtoll(text.c_str(), &end, 10);
        // Refuses text without a leading number ("abc"), with something after it ("12x"), and
        // beyond the range of long long, where strtoll returns the nearest limit instead of the
        // real value. Leading blanks and a sign are accepted by strtoll.
        if (end == text.c_str() || *end != '\0' || errno == ERANGE) return std::nullopt;
        asText = true;
    } else if (stored.isNumber()) {
        const double number = stored.doubleValue();
        // Finiteness is tested on its own because a NaN compares false with any limit and would
        // reach llround, which has no meaningful result for it. The limit lies below 2^53, up to
        // which a double holds whole numbers exactly, so the conversion loses no more than the
        // fraction.
        if (!std::isfinite(number) || std::fabs(number) > 9e15) return std::nullopt;
        // Rounded before the scaling below, so 1400000000.4 stored in seconds gives 1400000000000
        // and the part of a second is dropped.
        value = std::llround(number);
    } else {
        return std::nullopt;
    }
    // Zero and negative values are left unscaled, so 0 stays 0. At the edge, 99999999999 becomes
    // 99999999999000 while 100000000000 is taken as milliseconds already. The product stays below
    // 10^14, far inside long long.
    const bool seconds = value > 0 && value < 100000000000LL;
    if (seconds) value *= 1000;
    // The caller may pass null when it does not mean to store the value again.
    if (rewrite) *rewrite = seconds || !asText;
    return value;
}

}  // namespace UserDefaultsCatalogue
