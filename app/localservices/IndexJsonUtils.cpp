/*
 * Keeps the local index file current and remembers which highlight marks have been tapped away. A
 * download is made conditional by the stored validator, its body must parse as an object before it
 * replaces the file, and one notification on the main thread reports the result. The click-hidden
 * record is separate from this: a dictionary in the user defaults that is read, changed and
 * written back whole, so its four operations share one mutex.
 */
#include "app/localservices/IndexJsonUtils.h"

#include <cstdio>

#include "app/foundation/AppConfiguration.h"
#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/net/NetworkUtility.h"
#include "app/web/WebPagesState.h"
#include "platform/base/Log.h"
#include "platform/base/Mutex.h"
#include "platform/dispatch/Queue.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/NotificationCenter.h"

using platform::Value;

namespace {
// The stored validator is kept under the name of the answer's header.
const char* const kLastModifiedHeader = UserDefaultsCatalogue::kLastModified.name;
// Allocated once and not freed, so the lock stays usable for threads still running while static
// objects are destroyed at exit.
platform::Mutex& clickHiddenMutex() {
    static auto* mutex = new platform::Mutex();
    return *mutex;
}

std::string indexFilePath() {
    return platform::Files::join(WebPagesState::webWorkSpacePath(), IndexJsonUtils::kIndexFileName);
}

// The lambda keeps only the pointer, so the name must outlive the call; the two notification
// constants do.
void postOnMain(const char* name) {
    platform::runOnMainAndWait([name] { platform::NotificationCenter::defaultCenter().post(name); });
}

std::optional<Value::Dictionary> parseObject(const std::string& text) {
    if (text.empty()) return std::nullopt;
    auto parsed = platform::Json::parse(text);
    if (!parsed || !parsed->isDictionary()) return std::nullopt;
    return parsed->dictionaryValue();
}

// An answer without the header leaves the stored validator as it was.
void storeLastModified(const platform::HttpResponse& response) {
    if (!response.headers.has(kLastModifiedHeader)) return;
    UserDefaultsCatalogue::write(UserDefaultsCatalogue::kLastModified, response.headers.get(kLastModifiedHeader));
}

}  // namespace

std::optional<Value::Dictionary> IndexJsonUtils::getDictoryFromLocalFile(const std::string& fileName) {
    auto text = platform::Files::readTextFile(platform::Files::join(WebPagesState::webWorkSpacePath(), fileName));
    if (!text) return std::nullopt;
    return parseObject(*text);
}

std::string IndexJsonUtils::indexDocumentUrl() { return AppConfiguration::searchServiceBase() + "/res/index.v2.json"; }

void IndexJsonUtils::saveJsonToFile(const std::string& url) {
    if (platform::isMainThread()) {
        // It waits for the network and for the main thread: never here.
        platform::Queue::global()->async([url] { saveJsonToFile(url); });
        return;
    }
    platform::HttpRequest request;
    request.url = url;
    request.timeout = std::chrono::seconds(10);
    // With no stored validator, as on the first run or after forgetLastModified, the request is
    // unconditional.
    if (auto since = UserDefaultsCatalogue::read(UserDefaultsCatalogue::kLastModified))
        request.headers.set("If-Modified-Since", *since);
    platform::HttpResponse response;
    std::string error;
    auto body = NetworkUtility::sendSafeSynchronousRequest(request, &response, &error);
    if (response.status == 200 && body) {
        // Only an object is an index: anything else would replace a good file with one
        // that reads as none.
        if (parseObject(*body)) {
            platform::Files::createDirectories(WebPagesState::webWorkSpacePath());
            if (platform::Files::writeFileAtomically(indexFilePath(), *body)) {
                // The validator is stored only once the file is written. Were it stored first and
                // the write failed, the next request would claim a document that is not on disk
                // and could be answered with no body.
                storeLastModified(response);
                postOnMain(kSuccessNotification);
                return;
            }
            platform::logf(platform::LogLevel::Warning, "[localservices] index file not written\n");
        } else {
            // A broken document: the next request asks for a newer one.
            storeLastModified(response);
        }
    }
    // Reached by a failed request, a status other than 200 (a 304 for an unchanged document
    // included), a body that is not an object, and a failed write.
    postOnMain(kFailedNotification);
}

void IndexJsonUtils::forgetLastModified() { UserDefaultsCatalogue::remove(UserDefaultsCatalogue::kLastModified); }

// A key already in the record keeps its value. Registering the same entry again after a tap
// therefore leaves it "false", and the mark does not come back.
void IndexJsonUtils::addClickHiddenInfo(const std::string& key) {
    platform::MutexLock lock(clickHiddenMutex());
    auto record = UserDefaultsCatalogue::read(UserDefaultsCatalogue::kYpHiddenInfoKey).value_or(Value::Dictionary{});
    if (record.count(key)) return;
    record[key] = Value("true");
    UserDefaultsCatalogue::write(UserDefaultsCatalogue::kYpHiddenInfoKey, std::move(record));
}

// Only "true" turns into "false": an unregistered key is not created, and a second tap writes
// nothing.
void IndexJsonUtils::hideClickHiddenInfo(const std::string& key) {
    platform::MutexLock lock(clickHiddenMutex());
    auto record = UserDefaultsCatalogue::read(UserDefaultsCatalogue::kYpHiddenInfoKey);
    if (!record) return;
    auto it = record->find(key);
    if (it == record->end() || !it->second.isString() || it->second.stringValue() != "true") return;
    it->second = Value("false");
    UserDefaultsCatalogue::write(UserDefaultsCatalogue::kYpHiddenInfoKey, std::move(*record));
}

// Despite the name, true means the mark has not been tapped yet; an unknown key and a tapped one
// both give false.
bool IndexJsonUtils::shouldHideClickHiddenInfo(const std::string& key) {
    platform::MutexLock lock(clickHiddenMutex());
    auto record = UserDefaultsCatalogue::read(UserDefaultsCatalogue::kYpHiddenInfoKey);
    if (!record) return false;
    auto it = record->find(key);
    return it != record->end() && it->second.isString() && it->second.stringValue() == "true";
}

// Tapped keys are forgotten too, so an entry registered again afterwards starts as untapped.
void IndexJsonUtils::clearClickHiddenInfo() {
    platform::MutexLock lock(clickHiddenMutex());
    UserDefaultsCatalogue::remove(UserDefaultsCatalogue::kYpHiddenInfoKey);
}
