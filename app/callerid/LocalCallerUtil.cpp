/*
 * Puts the packaged databases in place, holds the data server's settings and downloads files from
 * that server. The settings are shared between threads under one mutex, and a download reads them
 * on the calling thread before its work is queued. The transfer itself runs on a global queue, and
 * its outcome goes back to the main thread.
 */
#include "app/callerid/LocalCallerUtil.h"

#include "app/foundation/FileUtils.h"
#include "app/callerid/BaseDB.h"
#include "app/foundation/UserDefaultsCatalogue.h"
#include "platform/base/Mutex.h"
#include "platform/dispatch/Queue.h"
#include "platform/foundation/Files.h"
#include "platform/net/HttpClient.h"

#include <cstdio>

namespace {

platform::Mutex g_settingsMutex;
std::string g_serverBase GUARDED_BY(g_settingsMutex) = "https://callerid.zuvi.cn";
size_t g_sizeCap GUARDED_BY(g_settingsMutex) = 64u * 1024 * 1024;

// A database file that opens and holds both tables.
bool isReadable(const std::string& path) {
    if (!platform::Files::exists(path)) return false;
    NationalDB db(path);
    return db.connectDataBase() && db.isTableExists(db.tableName) && db.isTableExists(db.versionTableName);
}

// An empty answer stands both for a file that does not open and for one without a main version.
std::string mainVersionOf(const std::string& path) {
    NationalDB db(path);
    if (!db.connectDataBase()) return "";
    return db.queryVersion("main_version").value_or("");
}

}  // namespace

void LocalCallerUtil::copyDBIfNotExist() {
    for (const std::string& name : {getNameDBName(), getTagDBName()}) {
        const std::string packaged = platform::Files::pathForResource(name);
        if (packaged.empty()) continue;  // nothing packaged: nothing to put in place
        const std::string target = FileUtils::getAbsoluteFilePath(name);
        const std::string packagedVersion = mainVersionOf(packaged);
        // Compares with the version recorded at the last copy, not with the one in the target, so
        // a newer download survives. With "5" recorded and packaged, a target at "7" stays; a
        // package at "6" replaces it.
        const bool newPackage =
            UserDefaultsCatalogue::read(UserDefaultsCatalogue::kCalleridPackagedVersion, name).value_or("") !=
            packagedVersion;
        if (!newPackage && isReadable(target)) continue;
        // The version is recorded only after a successful copy, so a failed copy is tried again on
        // the next call.
        if (platform::Files::copyFile(packaged, target))
            UserDefaultsCatalogue::write(UserDefaultsCatalogue::kCalleridPackagedVersion, name, packagedVersion);
    }
}

std::string LocalCallerUtil::serverBase() {
    platform::MutexLock lock(g_settingsMutex);
    return g_serverBase;
}

void LocalCallerUtil::setServerBase(const std::string& base) {
    platform::MutexLock lock(g_settingsMutex);
    g_serverBase = base;
}

size_t LocalCallerUtil::downloadSizeCap() {
    platform::MutexLock lock(g_settingsMutex);
    return g_sizeCap;
}

void LocalCallerUtil::setDownloadSizeCap(size_t bytes) {
    platform::MutexLock lock(g_settingsMutex);
    g_sizeCap = bytes;
}

bool LocalCallerUtil::isOnServer(const std::string& url) {
    const std::string base = serverBase();
    // The "/" after the base matters: without it a base ending in "host" would also accept
    // "host.other/file". A base that is not https refuses every address.
    if (!base.starts_with("https://") || !url.starts_with(base + "/")) return false;
    // Reading the characters as unsigned keeps bytes from 0x80 up from comparing as negative and
    // being refused with the control characters. The backslash is refused because some URL parsers
    // treat it as a slash.
    for (unsigned char c : url)
        if (c <= ' ' || c == 0x7f || c == '\\') return false;
    return true;
}

void LocalCallerUtil::downloadFileFromToWithSuccessBlockWithFailure(const std::string& url, const std::string& path,
                                                                    Success success, Failure failure) {
    auto fail = [failure](std::string error) {
        platform::runOnMain([failure, error] {
            if (failure) failure(error);
        });
    };
    if (!isOnServer(url)) {
        fail("not an address on the caller-id data server");
        return;
    }
    // Taken once here, so a later change of the setting does not affect this download.
    const size_t cap = downloadSizeCap();
    platform::Queue::global()->async([url, path, cap, success, fail] {
        const std::string partial = path + ".part";
        platform::HttpRequest request;
        request.url = url;
        request.maxBodyBytes = cap;
        request.timeout = platform::Duration(600);
        request.bodyFile = partial;
        platform::HttpResponse response = platform::HttpClient::send(request);
        // The move is tried only after a successful response, so a failed transfer leaves the
        // existing destination alone. A failed move takes the same path, and the partial file is
        // removed in both cases.
        if (!response.succeeded() || !platform::Files::moveItem(partial, path)) {
            platform::Files::remove(partial);
            fail(response.error.empty() ? "status " + std::to_string(response.status) : response.error);
            return;
        }
        platform::runOnMain([success, response] {
            if (success) success(response);
        });
    });
}
