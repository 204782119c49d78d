// The index and coupon requests of the local-services updater.
#include <cstdio>

#include "app/foundation/AppConfiguration.h"
#include "app/foundation/UserDefaultsCatalogue.h"
#include "platform/base/Log.h"
#include "app/localservices/IndexData.h"
#include "app/localservices/IndexItems.h"
#include "app/localservices/UIDataManager.h"
#include "app/localservices/UpdateService.h"
#include "app/net/CalderFeatureExecutor.h"
#include "app/net/NetworkUtility.h"
#include "app/uikit/media/ImageUtils.h"
#include "app/web/LocalStorage.h"
#include "platform/dispatch/Queue.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/ZipReader.h"

using platform::Files;
using platform::Value;

namespace {

// The key is bound once because the stored answer must be read, written and removed under the same
// name; forgetIndexAnswer names the same entry directly.
constexpr const UserDefaultsKeyDictionary& kIndexDataKey = UserDefaultsCatalogue::kIndexRequestData;
// Whether the address lies on the configured https life-service server.
bool onLifeServiceServer(const std::string& url) {
    const std::string base = AppConfiguration::localServicesServerBase();
    return base.starts_with("https://") && url.starts_with(base + "/");
}

// Blocks the calling thread until the post has run on the main thread, so a caller must not hold a
// lock the main thread may need.
void postRequestResult(const char* name) {
    platform::runOnMainAndWait([name] { platform::NotificationCenter::defaultCenter().post(name); });
}

// The groups an index answer makes, as "type:index:records;" each: equal answers give
// equal texts, and a change of what passes the filters gives another.
std::string signatureOf(const IndexData& index) {
    // A group of type "banner" with index 0 and three records adds "banner:0:3;". An index without
    // groups gives an empty text, which still differs from having no stored signature.
    std::string text;
    for (const auto& group : index.groupArray)
        text += group->sectionType + ":" + std::to_string(group->index) + ":" +
                std::to_string(group->sectionArray.size()) + ";";
    return text;
}

// Searches the activity list in the user defaults, not the index being handled. Entries that are
// not dictionaries or not valid are skipped; null means there is no activity to fetch.
std::shared_ptr<ActivityItem> firstValidActivity() {
    if (auto list = UserDefaultsCatalogue::read(UserDefaultsCatalogue::kIndexRequestActivity))
        for (const Value& entry : *list)
            if (entry.isDictionary())
                if (auto item = ActivityItem::initWithJson(entry); item->isValid()) return item;
    return nullptr;
}

// A missing item or one that is not a string becomes empty text, so the request parameter is sent
// empty.
std::string storageText(const char* key) {
    const Value value = LocalStorage::getItemWithKey(key);
    return value.isString() ? value.stringValue() : std::string();
}

// Both entries go together. Without a stored signature the next answer can't count as unchanged,
// even when it has no "result" and so equals the empty old value.
void forgetIndexAnswer() {
    UserDefaultsCatalogue::remove(UserDefaultsCatalogue::kIndexRequestData);
    UserDefaultsCatalogue::remove(UserDefaultsCatalogue::kIndexRequestDataFilter);
}

// One index request; true when it is to be made again.
bool requestIndexOnce(UpdateService& service, const std::string& url) {
    platform::HttpRequest request;
    request.url = url + "?_token=" + platform::text::percentEncode(CalderFeatureExecutor::getToken().value_or(""));
    platform::HttpResponse response;
    auto body = NetworkUtility::sendSafeSynchronousRequest(request, &response, nullptr);
    // Any answer but a 200 (a server error page included) keeps what is stored.
    if (!body || response.status != 200 || body->empty()) return false;
    // Stays an empty value when the body is not a JSON dictionary or lacks "result". Such a 200
    // still goes through the steps below and can clear the stored answer.
    Value result;
    if (auto parsed = platform::Json::parse(*body); parsed && parsed->isDictionary()) {
        const auto& object = parsed->dictionaryValue();
        if (auto it = object.find("result"); it != object.end()) result = it->second;
    }
    const auto stored = UserDefaultsCatalogue::read(kIndexDataKey);
    const Value old = stored ? Value(*stored) : Value();
    const std::string signature = signatureOf(IndexData::initWithJson(result));
    const auto oldSignature = UserDefaultsCatalogue::read(UserDefaultsCatalogue::kIndexRequestDataFilter);
    // Equal data alone is not enough: the groups made from it can change while the JSON stays the
    // same. When both match and the pictures are cached, the call ends without a notification;
    // when a picture is missing, the answer is forgotten so that the repeat takes the full
    // download path.
    if (result == old && oldSignature == signature) {
        if (service.activityImagesIsValid(IndexData::initWithJson(result))) return false;
        forgetIndexAnswer();
        return true;
    }
    // The home page reads a dictionary; any other answer leaves nothing stored.
    if (result.isDictionary())
        UserDefaultsCatalogue::write(kIndexDataKey, result.dictionaryValue());
    else
        UserDefaultsCatalogue::remove(kIndexDataKey);
    // Stored before the pictures are fetched, so each failure path below has to call
    // forgetIndexAnswer, or the next request could take this answer for a finished one.
    UserDefaultsCatalogue::write(UserDefaultsCatalogue::kIndexRequestDataFilter, signature);
    if (!service.downloadImagesToFilesFromBanner(IndexData::initWithJson(result))) {
        // The home page draws from its other sources.
        forgetIndexAnswer();
        // A failed banner still ends in the success notification and is not repeated, unlike a
        // failed activity package.
        postRequestResult(UpdateService::N_INDEX_REQUEST_SUCCESS);
        return false;
    }
    // Cleared until downloadImagesToFilesFromActivity has put a newly unpacked folder in place and
    // sets it again.
    UserDefaultsCatalogue::write(UserDefaultsCatalogue::kIndexHasActivity, false);
    const auto activity = firstValidActivity();
    const bool ok = !activity || service.downloadImagesToFilesFromActivity(activity->iconZipLink.value_or(""));
    if (ok) {
        postRequestResult(UpdateService::N_INDEX_REQUEST_SUCCESS);
        return false;
    }
    // Needed because activityImagesIsValid looks only for the package file, which may already be
    // written although unpacking it failed.
    forgetIndexAnswer();
    return true;
}

}  // namespace

std::string UpdateService::activityPackagePath() { return Files::join(Files::cachesDirectory(), "index_activity.zip"); }

std::string UpdateService::activityFolderPath() { return Files::join(Files::cachesDirectory(), "index_activity"); }

void UpdateService::requestForIndexData(const std::string& url) {
    // The address is copied into the task, since the caller's string may be gone when the task
    // runs. The second entry is off the main thread and passes this check.
    if (platform::isMainThread()) {
        // It waits for the network and for the main thread: never here.
        platform::Queue::global()->async([this, url] { requestForIndexData(url); });
        return;
    }
    if (!onLifeServiceServer(url)) {
        platform::logf(platform::LogLevel::Warning,
                       "[localservices] index request refused: not the https life-service server\n");
        return;
    }
    // Ends at the first attempt that asks for no repeat. If all three ask for one, only the log
    // tells of it and no notification is posted.
    for (int attempt = 0; attempt < kIndexAttempts; ++attempt)
        if (!requestIndexOnce(*this, url)) return;
    platform::logf(platform::LogLevel::Warning, "[localservices] index request: the activity pictures keep failing\n");
}

// Tests that files exist, not what they hold. Banners without an image address are skipped, and
// the activity package counts only while a valid activity is stored.
bool UpdateService::activityImagesIsValid(const IndexData& index) const {
    for (const auto& group : index.groupArray) {
        if (group->sectionType != "banner") continue;
        for (const auto& section : group->sectionArray) {
            auto banner = std::dynamic_pointer_cast<SectionBanner>(section);
            if (!banner || !banner->image || banner->image->empty()) continue;
            if (!Files::exists(Files::join(Files::cachesDirectory(), ImageUtils::cacheFileNameForUrl(*banner->image))))
                return false;
        }
    }
    return !firstValidActivity() || Files::exists(activityPackagePath());
}

bool UpdateService::downloadImagesToFilesFromBanner(const IndexData& index) const {
    for (const auto& group : index.groupArray) {
        if (group->sectionType != "banner") continue;
        for (const auto& section : group->sectionArray) {
            auto banner = std::dynamic_pointer_cast<SectionBanner>(section);
            if (!banner || !banner->image || banner->image->empty()) continue;
            // The file name must come from the same function activityImagesIsValid uses, or saved
            // pictures would be taken as missing. The first failure stops the loop; pictures saved
            // before it stay.
            if (!ImageUtils::saveImageToFileWithUrl(ImageUtils::cacheFileNameForUrl(*banner->image), *banner->image))
                return false;
        }
    }
    return true;
}

bool UpdateService::downloadImagesToFilesFromActivity(const std::string& url) const {
    platform::HttpRequest request;
    request.url = url;
    request.timeout = std::chrono::seconds(10);
    request.maxBodyBytes = kActivityPackageCap;
    platform::HttpResponse response;
    auto body = NetworkUtility::sendSafeSynchronousRequest(request, &response, nullptr);
    // A failed download returns before anything stored is touched, so the earlier package and
    // folder remain.
    if (!body || response.status != 200) return false;
    UserDefaultsCatalogue::remove(UserDefaultsCatalogue::kIndexRequestActivity);
    if (!Files::writeFileAtomically(activityPackagePath(), *body)) return false;
    // Unpacked into a fresh folder that replaces the old one only when it all worked.
    const std::string folder = activityFolderPath();
    const std::string fresh = folder + ".new";
    // Clears what an interrupted run may have left, so old files can't mix with the new ones.
    Files::remove(fresh);
    platform::ZipReader::Limits limits;
    // The download cap covers only the packed bytes. A small archive can unpack to far more, so
    // each entry and their sum are held to the same 8388608 bytes.
    limits.maxEntrySize = kActivityPackageCap;
    limits.maxTotalSize = kActivityPackageCap;
    std::string error;
    if (!platform::ZipReader::extract(activityPackagePath(), fresh, limits, &error)) {
        platform::logf(platform::LogLevel::Warning, "[localservices] activity pictures refused: %s\n", error.c_str());
        Files::remove(fresh);
        return false;
    }
    Files::remove(folder);
    if (!Files::moveItem(fresh, folder)) {
        Files::remove(fresh);
        return false;
    }
    // Set last, so the flag is true only once the unpacked folder is at its final path.
    UserDefaultsCatalogue::write(UserDefaultsCatalogue::kIndexHasActivity, true);
    return true;
}

void UpdateService::requestForCouponData(const std::string& url, const std::string& queryId) {
    if (platform::isMainThread()) {
        platform::Queue::global()->async([this, url, queryId] { requestForCouponData(url, queryId); });
        return;
    }
    if (!onLifeServiceServer(url)) {
        platform::logf(platform::LogLevel::Warning,
                       "[localservices] coupon request refused: not the https life-service server\n");
        // Unlike the index request, a refusal here is announced, so a page waiting for coupons
        // gets an end.
        postRequestResult(N_COUPON_REQUEST_FAILED);
        return;
    }
    // Each value encoded on its own: a "&" or "=" in a city stays inside its value.
    auto enc = [](const std::string& text) { return platform::text::percentEncode(text); };
    platform::HttpRequest request;
    // The address must come without a query of its own, because "?" is always appended. A missing
    // token, city or position is sent as an empty value.
    request.url = url + "?query_id=" + enc(queryId) + "&_token=" + enc(CalderFeatureExecutor::getToken().value_or("")) +
                  "&city=" + enc(UserDefaultsCatalogue::read(UserDefaultsCatalogue::kIndexCitySelected).value_or("")) +
                  "&latitude=" + enc(storageText(UserDefaultsCatalogue::kLatitude.name)) +
                  "&longitude=" + enc(storageText(UserDefaultsCatalogue::kLongitude.name));
    request.timeout = std::chrono::seconds(20);
    platform::HttpResponse response;
    auto body = NetworkUtility::sendSafeSynchronousRequest(request, &response, nullptr);
    // Stays empty for a failed request, a status other than 200, an empty body or broken JSON, so
    // the one check below covers them all.
    std::optional<Value> parsed;
    if (body && response.status == 200 && !body->empty()) parsed = platform::Json::parse(*body);
    if (!parsed || !parsed->isDictionary()) {
        postRequestResult(N_COUPON_REQUEST_FAILED);
        return;
    }
    const auto& object = parsed->dictionaryValue();
    auto it = object.find("result");
    // A dictionary answer without a "result" dictionary still counts as success and hands over
    // nothing in place of coupons. This is done before the post, so observers find the new state.
    UIDataManager::instance().setCouponDic(
        it != object.end() && it->second.isDictionary() ? std::optional(it->second.dictionaryValue()) : std::nullopt);
    postRequestResult(N_COUPON_REQUEST_SUCCESS);
}
