/*
 * Sends requests on a process-wide queue and reports through callbacks. Constructing a NetworkUtil
 * installs a fresh queue, which the static executeWithUrlRequest then uses; the object itself
 * holds nothing.
 */
#include "app/net/NetworkUtil.h"

#include <memory>
#include <mutex>
#include <vector>

#include "platform/base/Mutex.h"

#include "app/net/Reachability.h"
#include "platform/net/HttpQueue.h"

namespace {

platform::Mutex g_mutex;
std::shared_ptr<platform::HttpQueue> g_queue GUARDED_BY(g_mutex);

// Replaced queues stay alive: one may be finishing requests, and destroying it from one of
// its own completions would wait for itself.
std::vector<std::shared_ptr<platform::HttpQueue>>& retired() {
    // Allocated once and never freed, so no queue is destroyed at process exit either. The
    // constructor calls this with g_mutex held, which guards the list.
    static auto* queues = new std::vector<std::shared_ptr<platform::HttpQueue>>;
    return *queues;
}

}  // namespace

NetworkUtil::NetworkUtil() {
    auto queue = std::make_shared<platform::HttpQueue>(5);
    platform::MutexLock lock(g_mutex);
    if (g_queue) retired().push_back(g_queue);
    g_queue = std::move(queue);
}

void NetworkUtil::executeWithUrlRequest(const platform::HttpRequest& request, Success success, Failure failure) {
    std::shared_ptr<platform::HttpQueue> queue;
    {
        platform::MutexLock lock(g_mutex);
        // The copied pointer keeps the queue usable and lets enqueue run without the lock, even if
        // a new NetworkUtil replaces it meanwhile.
        queue = g_queue;
    }
    if (!queue) return;
    queue->enqueue(request, [success = std::move(success), failure = std::move(failure)](platform::HttpResponse r) {
        std::optional<std::string> body;
        // Status 0 means no answer came, so failure gets nothing; a 404 with an empty body gives
        // it an empty string.
        if (r.status != 0) body = r.body;
        if (r.status == 200) {
            if (success) success(*body);
        } else if (failure) {
            failure(body);
        }
    });
}

bool NetworkUtil::IsEnableWIFI() { return Reachability::network() == Reachability::NetworkWiFi; }

// An ordering test: each type numbered above 2G passes, not 3G alone.
bool NetworkUtil::IsEnable3G() { return Reachability::network() > Reachability::Network2G; }

bool NetworkUtil::IsEnable2G() { return Reachability::network() == Reachability::Network2G; }
