/*
 * Moves the blocking work of the local-services home off the caller's thread and feeds the results
 * into UIDataManager. Requests go through UpdateService on global queues, while stored documents
 * are parsed on one serial queue and merged into the manager's working index. Neither load
 * publishes that index: the list shows it after UIDataManager::updateToUIData runs on the main
 * thread.
 */
#include "app/localservices/LocalServicesStore.h"

#include <exception>
#include <optional>
#include <utility>

#include "app/foundation/AppConfiguration.h"
#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/localservices/IndexData.h"
#include "app/localservices/IndexJsonUtils.h"
#include "app/localservices/UIDataManager.h"
#include "app/localservices/UpdateService.h"
#include "platform/base/Log.h"
#include "platform/dispatch/Queue.h"
#include "platform/foundation/Value.h"

using platform::Value;

namespace {

// The index and the coupon pages are parsed and applied one after the other, in the order
// they were asked for: each sets the query id the next coupon page continues from, so a
// slow index parse must not end after a coupon page that came later.
std::shared_ptr<platform::Queue> parsingQueue() {
    static auto* queue = new std::shared_ptr<platform::Queue>(platform::Queue::serial("local-services index"));
    return *queue;
}

// A coupon page's request waits for the network, so it does not hold up the parsing.
std::shared_ptr<platform::Queue> requestQueue() { return platform::Queue::global(platform::Queue::Priority::High); }

// Null stands for a document that could not be read; an empty dictionary still yields an
// IndexData.
std::shared_ptr<IndexData> parse(const std::optional<Value::Dictionary>& document) {
    if (!document) return nullptr;
    return std::make_shared<IndexData>(IndexData::initWithJson(Value(*document)));
}

void couponPage(const std::string& queryId) {
    UpdateService::instance().requestForCouponData(
        AppConfiguration::localServicesServerBase() + "/native_index/index_coupon", queryId);
}

void firstCouponPage() {
    // The query id is set before the request goes out, so an id left from earlier scrolling is
    // replaced even if the request brings nothing.
    UIDataManager::instance().setQueryId(std::string("coupon_init"));
    couponPage("coupon_init");
}

void networkRefresh() {
    UpdateService::instance().requestForIndexData(AppConfiguration::localServicesServerBase() +
                                                  "/native_index/index_activity");
    if (UserDefaultsCatalogue::read(UserDefaultsCatalogue::kNewuser)) {
        // The flag is cleared before the coupon request, so the next refresh takes the ordinary
        // path whatever this request brings.
        UserDefaultsCatalogue::write(UserDefaultsCatalogue::kNewuser, false);
        firstCouponPage();
        return;
    }
    // An exception from saving the index file is logged here and does not leave the queued job;
    // the first coupon page is requested in its place.
    try {
        IndexJsonUtils::saveJsonToFile(IndexJsonUtils::indexDocumentUrl());
    } catch (const std::exception& e) {
        platform::logf(platform::LogLevel::Warning, "Exception: %s\n", e.what());
        firstCouponPage();
    }
}

}  // namespace

void LocalServicesStore::refresh() {
    platform::Queue::global()->async([] { networkRefresh(); });
}

void LocalServicesStore::requestFirstCoupons() {
    platform::Queue::global()->async([] { firstCouponPage(); });
}

void LocalServicesStore::requestCoupons(const std::string& queryId) {
    requestQueue()->async([queryId] { couponPage(queryId); });
}

void LocalServicesStore::deployPackagedPages() {
    platform::Queue::global()->async([] { UpdateService::instance().initZipFromLocal(); });
}

void LocalServicesStore::loadIndex(std::function<void(std::shared_ptr<IndexData>)> loaded) {
    parsingQueue()->async([loaded = std::move(loaded)]() mutable {
        auto document = IndexJsonUtils::getDictoryFromLocalFile(IndexJsonUtils::kIndexFileName);
        if (!document || document->empty()) {
            // This runs on the parsing queue, where initZipFromLocal waits for the deployment to
            // end, so the second read comes after the packaged files were merged in.
            UpdateService::instance().initZipFromLocal();
            document = IndexJsonUtils::getDictoryFromLocalFile(IndexJsonUtils::kIndexFileName);
        }
        auto local = parse(document);
        auto& manager = UIDataManager::instance();
        manager.updateWithLocalData(local);
        manager.updateWithNetData(parse(UserDefaultsCatalogue::read(UserDefaultsCatalogue::kIndexRequestData)));
        // Queued after both manager updates, so the callback finds the merged working index in
        // place. The callback also runs when the local index is null.
        platform::Queue::main()->async([loaded = std::move(loaded), local] { loaded(local); });
    });
}

void LocalServicesStore::loadCoupons(std::function<void(bool)> done) {
    const auto coupons = UIDataManager::instance().couponDic();
    const Value sections = coupons ? Value(*coupons)["sections"] : Value();
    if (!sections.isArray() || sections.arrayValue().empty()) {
        // Without a non-empty section list nothing is queued: the callback runs at once, on the
        // calling thread.
        done(false);
        return;
    }
    parsingQueue()->async([done = std::move(done), document = Value(*coupons)]() mutable {
        auto page = std::make_shared<IndexData>(IndexData::initWithJson(document));
        // Reports that the page parsed to at least one group; the manager applies its own
        // conditions when it merges the page.
        const bool added = !page->groupArray.empty();
        if (added) UIDataManager::instance().updateWithCouponData(page);
        platform::Queue::main()->async([done = std::move(done), added] { done(added); });
    });
}
