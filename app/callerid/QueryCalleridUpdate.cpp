// The daily update of the offline caller-id databases from the data server.
#include "app/callerid/CalleridUpdateInfo.h"
#include "app/callerid/LocalCallerUtil.h"
#include "app/callerid/QueryCallerid.h"
#include "app/foundation/FileUtils.h"
#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/net/Reachability.h"
#include "app/net/FunctionUtilityNet.h"
#include "platform/base/Mutex.h"
#include "platform/dispatch/Clock.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Json.h"
#include "platform/net/HttpMessage.h"

namespace {

constexpr double kCheckInterval = 86400;

// The version row that names a database's version.
std::string versionRowOf(const std::string& identifier) {
    // The update database alone keeps its version under a row name of its own: "1000" and "1100"
    // both give "main_version". Installed files and freshly unpacked candidates are both read
    // through this function, so the two checks cannot disagree about the row.
    return identifier == "1000_up" ? "update_version" : "main_version";
}

}  // namespace

std::string QueryCallerid::stagingFolder() {
    return platform::Files::join(platform::Files::cachesDirectory(), "CalleridUpdate");
}

void QueryCallerid::checkUpdate() {
    // The network is tested first, so away from Wi-Fi the due check is not even asked and the
    // stored date stays as it is.
    if (Reachability::network() < Reachability::NetworkWiFi) return;
    if (!FunctionUtilityNet::isTimeUpForEventWithScheduleFirstTimeCountPersistCheck(kCheckKey, kCheckInterval, true,
                                                                                    false))
        return;
    // The success handler holds no ownership: if this object is gone when the download ends, the
    // handler still stores the date but reads nothing. weak_from_this gives an empty pointer
    // unless a shared_ptr owns the object.
    std::weak_ptr<QueryCallerid> weak = weak_from_this();
    LocalCallerUtil::downloadFileFromToWithSuccessBlockWithFailure(
        LocalCallerUtil::checkFileUrl(), FileUtils::getAbsoluteFilePath(LocalCallerUtil::getCheckFileName()),
        [weak](const platform::HttpResponse&) {
            // Stored before the file is read, so the date records a downloaded check file, not a
            // finished update. A check file that does not parse still counts, and the next check
            // waits for the interval.
            UserDefaultsCatalogue::write(UserDefaultsCatalogue::kCalleridCheck, platform::Clock::now());
            if (auto self = weak.lock()) self->readCheckFile();
        },
        nullptr);  // a failed download stores nothing: the next run tries again
}

void QueryCallerid::readCheckFile() {
    const auto text =
        platform::Files::readTextFile(FileUtils::getAbsoluteFilePath(LocalCallerUtil::getCheckFileName()));
    if (!text) return;
    const auto list = platform::Json::parse(*text);
    if (!list || !list->isArray()) return;
    // Both bounds are needed: a list with one entry gives one pass and an empty list none. An
    // entry that parses to null is skipped without stopping the one after it.
    for (size_t i = 0; i < 2 && i < list->size(); ++i)
        if (auto info = parseDictionary(list->at(i))) checkWhetherNeedDownload(*info);
}

std::shared_ptr<CalleridUpdateInfo> QueryCallerid::parseDictionary(const platform::Value& entry) {
    return CalleridUpdateInfo::fromDictionary(entry);
}

std::optional<std::string> QueryCallerid::queryMainVersion(const std::string& identifier) {
    if (identifier != nationId && identifier != nationUpId && identifier != tagId) return std::nullopt;
    // slotFor hands out a pointer to a guarded member, so the lock has to last until the version
    // has been read through it.
    platform::MutexLock lock(mutex_);
    auto* slot = slotFor(identifier);
    if (!slot || !*slot) return std::nullopt;
    return (*slot)->queryVersion(versionRowOf(identifier)).value_or("");
}

// Versions are compared for being different, not for being newer: with "12" installed and "9"
// offered, the file is downloaded. An entry with any other file id does nothing.
void QueryCallerid::checkWhetherNeedDownload(const CalleridUpdateInfo& info) {
    if (info.fileId == nationId) {
        const auto installed = queryMainVersion(nationId);
        const auto update = queryMainVersion(nationUpId);
        // A main file is only ever exchanged here: nil (no database object) and "" (no version
        // row) both skip the download.
        if (installed && !installed->empty() && *installed != info.mainVersion)
            downloadDBFromUrlWithDbid(info.mainUrl, nationId);
        // Unlike the main file, an update database that does not exist yet is fetched too, and so
        // is one whose version reads "". An offered version of "-1" means there is nothing to
        // fetch.
        if (info.updateVersion != "-1" && (!update || *update != info.updateVersion))
            downloadAndCreateDBFromUrlWithDbid(info.updateUrl, nationUpId);
    } else if (info.fileId == tagId) {
        const auto installed = queryMainVersion(tagId);
        if (installed && !installed->empty() && *installed != info.mainVersion)
            downloadDBFromUrlWithDbid(info.mainUrl, tagId);
    }
}

void QueryCallerid::downloadDBFromUrlWithDbid(const std::string& url, const std::string& identifier) {
    if (!LocalCallerUtil::isOnServer(url)) return;  // other hosts are ignored
    const std::string staging = stagingFolder();
    platform::Files::createDirectories(staging);
    // A fixed local name: the address's own last component could name any file.
    const std::string archive = platform::Files::join(staging, identifier + ".zip");
    std::weak_ptr<QueryCallerid> weak = weak_from_this();
    LocalCallerUtil::downloadFileFromToWithSuccessBlockWithFailure(
        url, archive,
        [weak, archive, identifier](const platform::HttpResponse&) {
            // The handler works on its own copies of the strings, since the calling function may
            // have returned long before. The archive is removed afterwards whether or not the
            // install worked, even when the object is gone.
            if (auto self = weak.lock())
                (void)self->installArchive(archive,
                                           identifier);  // a package that fails to install leaves the installed one
            platform::Files::remove(archive);
        },
        nullptr);  // the installed file stays
}

void QueryCallerid::downloadAndCreateDBFromUrlWithDbid(const std::string& url, const std::string& identifier) {
    // installArchive makes the update database object when there is none yet.
    downloadDBFromUrlWithDbid(url, identifier);
}

bool QueryCallerid::installArchive(const std::string& archive, const std::string& identifier) {
    {
        // Only the slot check needs the lock here. It is released before the slow unpacking so
        // that lookups go on meanwhile; replaceDatabase takes it again for the swap. An identifier
        // without a slot is refused before any file is touched.
        platform::MutexLock lock(mutex_);
        if (!slotFor(identifier)) return false;
    }
    const std::string folder = platform::Files::join(stagingFolder(), identifier);
    // Leftovers of an interrupted run go first; otherwise an old "<identifier>.db" could pass for
    // a member of this archive.
    platform::Files::remove(folder);
    platform::Files::createDirectories(folder);
    const std::string member = platform::Files::join(folder, identifier + ".db");
    // The path must also not be a folder, because exists alone would accept a directory with the
    // member's name.
    bool ok = FileUtils::unzipFileToFile(archive, folder) && platform::Files::exists(member) &&
              !platform::Files::isDirectory(member);
    if (ok) {
        // Opened read-only; a file that is not a caller-id database with its version is refused.
        auto candidate = DatabaseFactory::newDataBase(member);
        // The order matters: the connection comes before the table checks, and both tables are
        // confirmed before the version is read. The first failure ends the chain.
        ok = candidate && candidate->connectDataBase() && candidate->isTableExists(candidate->tableName) &&
             candidate->isTableExists(candidate->versionTableName) &&
             !candidate->queryVersion(versionRowOf(identifier)).value_or("").empty();
        // Closed on success and on failure alike, so that no connection is left on the staged file
        // when it is moved or removed.
        if (candidate) candidate->close();
    }
    if (ok) {
        const std::string target = pathFor(identifier);
        // The move runs inside replaceDatabase, between closing the old connection and opening the
        // new file. Capturing by reference is fine because the function runs before
        // replaceDatabase returns.
        ok = replaceDatabase(identifier, [&] { return platform::Files::moveItem(member, target); });
    }
    platform::Files::remove(folder);
    return ok;
}
