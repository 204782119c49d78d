#pragma once
// The local-services home's data kept fresh: the network refresh (the activity index, the
// downloadable index file, and for a new user the first coupon page), further coupon pages,
// and the loading of the stored index and coupon documents into the home-page data manager
// (UIDataManager). The fetches and the parsing block, so they run on background queues;
// what a page shows reaches it on the main thread: the updater's notifications
// (UpdateService) for the requests, the callbacks here for the loads. Pages ask and observe;
// they fetch nothing themselves.
#include <functional>
#include <memory>
#include <string>

class IndexData;

class LocalServicesStore {
public:
    // The network refresh, on a background queue.
    static void refresh();
    // The first coupon page (the query "coupon_init"), on a background queue.
    static void requestFirstCoupons();
    // The coupon page after `queryId`, on a background queue.
    static void requestCoupons(const std::string& queryId);
    // Deploys the packaged web pages and index into the work space, on a background queue.
    static void deployPackagedPages();

    // Reads the local index file (deploying the packaged one when there is none) and the
    // stored network index into the data manager, off the main thread; `loaded` gets the
    // local index (null when none could be read) on the main thread.
    static void loadIndex(std::function<void(std::shared_ptr<IndexData> local)> loaded);
    // Adds the coupon page the last coupon request stored to the data manager, off the main
    // thread; `done` tells on the main thread whether it brought any coupon.
    static void loadCoupons(std::function<void(bool added)> done);
};
