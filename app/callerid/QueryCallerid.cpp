/*
 * Looks a number up in the offline databases and turns a hit into a caller identity. The number is
 * normalized, checked and made into a key, which is then put to the update, national and tag
 * databases in that order. One mutex covers queries, version reads and file replacement, so a
 * database is not closed in the middle of a query. The shared instance is made on first use.
 */
#include "app/callerid/QueryCallerid.h"

#include "app/foundation/FileUtils.h"
#include "app/callerid/CallerIDInfoModel.h"
#include "app/callerid/LocalCallerUtil.h"
#include "app/callerid/PhoneConvertUtil.h"
#include "app/numbers/PhoneNumber.h"
#include "platform/base/Mutex.h"
#include "platform/dispatch/Clock.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Text.h"

namespace {
platform::Mutex g_instanceMutex;
// Hands out the slot itself by reference, so the caller must hold the mutex for as long as it uses
// the reference.
std::shared_ptr<QueryCallerid>& instanceSlot() REQUIRES(g_instanceMutex) {
    static std::shared_ptr<QueryCallerid> instance;
    return instance;
}
}  // namespace

std::shared_ptr<QueryCallerid> QueryCallerid::shareInstance() {
    platform::MutexLock lock(g_instanceMutex);
    auto& slot = instanceSlot();
    // Created under the lock, so two first callers get the same object; the second waits while the
    // constructor copies and opens the files.
    if (!slot) slot = std::make_shared<QueryCallerid>();
    return slot;
}

void QueryCallerid::resetSharedInstanceForTesting() {
    platform::MutexLock lock(g_instanceMutex);
    // Drops only the slot's reference; callers that still hold the old instance keep it alive.
    instanceSlot().reset();
}

QueryCallerid::QueryCallerid() {
    // Has to come before the databases are opened, since it may put in place or replace the very
    // files they use.
    LocalCallerUtil::copyDBIfNotExist();
    platform::MutexLock lock(mutex_);
    nationDB = DatabaseFactory::newDataBase(pathFor(nationId));
    tagDB = DatabaseFactory::newDataBase(pathFor(tagId));
    // An update downloaded by an earlier process is used again.
    if (platform::Files::exists(pathFor(nationUpId))) {
        // Without a downloaded file the slot stays null, and queryFromDB passes over it.
        nationUpDB = DatabaseFactory::newDataBase(pathFor(nationUpId));
        if (nationUpDB) (void)nationUpDB->connectDataBase();  // a database that does not open answers no lookups
    }
    connectLocked(nationId);
    connectLocked(tagId);
}

std::string QueryCallerid::pathFor(const std::string& identifier) const {
    return FileUtils::getAbsoluteFilePath(identifier + ".db");
}

std::shared_ptr<BaseDB>* QueryCallerid::slotFor(const std::string& identifier) {
    // Returns the address of the member, so that replaceDatabase can also fill an empty slot. An
    // unknown identifier gives null, which callers have to test.
    if (identifier == nationId) return &nationDB;
    if (identifier == nationUpId) return &nationUpDB;
    if (identifier == tagId) return &tagDB;
    return nullptr;
}

void QueryCallerid::connectDataBase(const std::string& identifier) {
    platform::MutexLock lock(mutex_);
    connectLocked(identifier);
}

void QueryCallerid::connectLocked(const std::string& identifier) {
    // This test also guarantees that slotFor does not return null below.
    if (identifier != nationId && identifier != tagId) return;  // the update database opens on download
    auto& db = *slotFor(identifier);
    // A database that is already open is left alone, so repeated calls do no harm to its
    // connection.
    if (db && !db->isConnectAlive() && db->isClosed())
        (void)db->connectDataBase();  // a database that does not open answers no lookups
}

std::shared_ptr<CallerIDInfoModel> QueryCallerid::getLocalCallerid(const std::string& number) {
    const auto form = normalizedNumber(PhoneNumber::sharedInstance()->getNormalizedNumber(number));
    if (!form || !checkPhone(*form)) return nullptr;
    const int64_t key = PhoneConvertUtil::NSStringToLong(*form);
    // checkPhone admits up to 18 units and does not look for digits, while a key needs at most 16
    // characters, all digits after the "+". Forms that fail this give 0 and stop here.
    if (key <= 0) return nullptr;
    const auto result = queryFromDB(key);
    if (!result) return nullptr;
    return convertResultToCalleridInfoWithNumberWithNormalized(*result, number, *form);
}

std::optional<std::string> QueryCallerid::normalizedNumber(const std::optional<std::string>& number) {
    if (!number) return std::nullopt;
    const std::string& s = *number;
    const size_t length = platform::text::utf16Length(s);
    // The length is measured before any "+86" is put in front.
    if (length < 3 || length > 17) return std::nullopt;
    if (s.starts_with("+")) return s;
    // Tested before the length rule, because a ten-digit number starting with 400 would otherwise
    // be returned without its "+86".
    for (const char* prefix : {"400", "95", "1010", "10086", "10010"})
        if (s.starts_with(prefix)) return "+86" + s;
    // Returned without a prefix, such a number does not start with "+8", so checkPhone turns it
    // down. The same goes for the short "96" numbers below.
    if (length >= 7) return s;
    if (s.starts_with("96")) return s;
    // A short number such as "110" becomes "+86110", just long enough for checkPhone.
    return "+86" + s;
}

bool QueryCallerid::checkPhone(const std::string& form) {
    const size_t length = platform::text::utf16Length(form);
    return form.starts_with("+8") && length >= 6 && length <= 18;
}

std::optional<QueryResult> QueryCallerid::queryFromDB(int64_t key) {
    platform::MutexLock lock(mutex_);
    if (nationUpDB) {
        TableItem item = nationUpDB->queryCallerid(key);
        // An entry in the update database decides the matter even when it carries no name or tag,
        // so it can hide what the older databases say.
        if (item.updateType > 0) return convertTableItemToQueryResult(item);
    }
    if (nationDB) {
        TableItem item = nationDB->queryCallerid(key);
        // A row with neither name nor tag counts as no hit, and the search goes on to the tag
        // database.
        if (checkTableItem(item)) return convertTableItemToQueryResult(item);
    }
    if (tagDB) {
        TableItem item = tagDB->queryCallerid(key);
        if (checkTableItem(item)) return convertTableItemToQueryResult(item);
    }
    return std::nullopt;
}

bool QueryCallerid::checkTableItem(const TableItem& item) { return !item.name.empty() || item.tag != 0; }

QueryResult QueryCallerid::convertTableItemToQueryResult(const TableItem& item) {
    QueryResult result;
    // An item of update type 2 gives an empty result, not a missing one. getLocalCallerid then
    // returns an identity with empty name and caller type instead of null.
    if (item.updateType != 2) {
        result.tagIndex = item.tag;
        result.tagName = getTagNameFromTagIndex(item.tag);
        result.name = unConfuseName(item.name);
    }
    return result;
}

std::optional<std::string> QueryCallerid::getTagNameFromTagIndex(int32_t tagIndex) {
    switch (tagIndex) {
    case 1: return "house agent";
    case 5: return "promote sales";
    case 10: return "crank";
    case 11: return "fraud";
    // An index without a name here ends up as an empty caller type, though a name found with it is
    // still used.
    default: return std::nullopt;
    }
}

std::string QueryCallerid::unConfuseName(const std::vector<uint8_t>& data) {
    return PhoneConvertUtil::unConfuseName(data);
}

std::shared_ptr<CallerIDInfoModel> QueryCallerid::convertResultToCalleridInfoWithNumberWithNormalized(
    const QueryResult& result, const std::string& number, const std::string& /*lookupForm*/) {
    auto info = std::make_shared<CallerIDInfoModel>();
    info->name = result.name.value_or("");
    // Keeps the number as the caller wrote it, not the normalized form used for the key.
    info->number = number;
    info->callerType = result.tagName.value_or("");
    info->callerIDCacheLevel = CallerIDInfoModel::kLevelOffline;
    info->markCount = 0;
    info->versionTime = std::to_string(static_cast<int64_t>(platform::Clock::now()));
    return info;
}

std::string QueryCallerid::longToString(int64_t key) { return PhoneConvertUtil::LongToNSString(key); }

std::string QueryCallerid::queryTargetVersion(const std::string& identifier) {
    return queryVersion(identifier, "target_version");
}

std::string QueryCallerid::queryVersion(const std::string& identifier, const std::string& versionKey) {
    platform::MutexLock lock(mutex_);
    auto* slot = slotFor(identifier);
    // An unknown identifier and a database that was not set up both answer "", the same as a
    // missing version.
    if (!slot || !*slot) return "";
    return (*slot)->queryVersion(versionKey).value_or("");
}

bool QueryCallerid::replaceDatabase(const std::string& identifier, const std::function<bool()>& replaceFile) {
    platform::MutexLock lock(mutex_);
    auto* slot = slotFor(identifier);
    if (!slot) return false;
    // Closed before the file changes, so the old connection does not go on reading a replaced
    // file. The mutex stays held through replaceFile, so lookups wait until it is done.
    if (*slot) (*slot)->close();
    const bool replaced = replaceFile ? replaceFile() : false;
    // The slot is empty when the first update database arrives; it is made only now, after
    // replaceFile has run.
    if (!*slot) *slot = DatabaseFactory::newDataBase(pathFor(identifier));
    // Reconnects whether or not the replacement worked, so after a failure the file still in place
    // can serve lookups again.
    if (*slot) (void)(*slot)->connectDataBase();  // a database that does not open answers no lookups
    return replaced;
}
