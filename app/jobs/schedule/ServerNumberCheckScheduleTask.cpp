/*
 * Fetches a gzip-packed text list of numbers, keeps the well-formed lines and stores them in user
 * defaults. performTaskProtected only checks the network and queues downloadServerNumbers, whose
 * result is dropped: a failed download waits for the next interval, while a poor network leaves
 * the task due. The host can be set on one thread while the queued work reads it on another, hence
 * the mutex around it.
 */
#include "app/jobs/schedule/ServerNumberCheckScheduleTask.h"

#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/net/CalderFeatureExecutor.h"
#include "app/net/Reachability.h"
#include "app/net/FunctionUtilityNet.h"
#include "platform/base/Mutex.h"
#include "platform/base/Utf.h"
#include "platform/dispatch/Queue.h"
#include "platform/net/Gzip.h"

namespace {
constexpr const char* kPath = "/voip/inapp/travelnumber/and/travelnumber";
constexpr const UserDefaultsKeyText& SERVER_NUMBERS_FOR_FREE_CALL = UserDefaultsCatalogue::kServerNumbersForFreeCall;
platform::Mutex gServerNumberCheckMutex;
std::string gHost GUARDED_BY(gServerNumberCheckMutex) = "https://static.zuvi.cn";

bool isPhoneNumber(const std::string& line) {
    // The plus sign is left out of the count: "110" has 3 digits and passes, "+86" has 2 and
    // fails. An empty line counts 0 and fails too.
    size_t i = line.empty() || line[0] != '+' ? 0 : 1;
    const size_t digits = line.size() - i;
    if (digits < 3 || digits > 20) return false;
    for (; i < line.size(); ++i)
        if (line[i] < '0' || line[i] > '9') return false;
    return true;
}
}  // namespace

std::shared_ptr<ServerNumberCheckScheduleTask> ServerNumberCheckScheduleTask::task() {
    return std::make_shared<ServerNumberCheckScheduleTask>(kTaskKey);
}

// kPath begins with a slash, so the host is given without one at its end. A download already under
// way keeps the host it started with.
void ServerNumberCheckScheduleTask::setStaticDataHost(std::string host) {
    platform::MutexLock lock(gServerNumberCheckMutex);
    gHost = std::move(host);
}

std::string ServerNumberCheckScheduleTask::staticDataHost() {
    platform::MutexLock lock(gServerNumberCheckMutex);
    return gHost;
}

bool ServerNumberCheckScheduleTask::performTaskProtected() {
    if (Reachability::network() < Reachability::Network3G) return false;
    // the next check runs on schedule either way
    CalderFeatureExecutor::getQueue()->async([] { (void)downloadServerNumbers(); });
    return true;
}

std::string ServerNumberCheckScheduleTask::phoneNumberLines(const std::string& text) {
    std::string kept;
    size_t start = 0;
    // For "110\r\nabc\n+123" start goes 0, 5, 9 and then 14, past the size of 13, which ends the
    // loop; the result is "110\n+123". The last line needs no newline after it.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (isPhoneNumber(line)) {
            if (!kept.empty()) kept += '\n';
            kept += line;
        }
        start = end + 1;
    }
    return kept;
}

bool ServerNumberCheckScheduleTask::downloadServerNumbers() {
    // One copy serves both the scheme check and the request, so the host that was checked is the
    // one used, and the lock is not held during the transfer.
    const std::string host = staticDataHost();
    // The list decides which numbers may be called free: it comes over https only.
    if (host.rfind("https://", 0) != 0) return false;
    auto body = FunctionUtilityNet::getRemoteData(host + kPath);
    // A failed fetch or unpacking returns before the defaults are touched, so the previous list
    // stays in use; text that is not valid UTF-8 removes it instead.
    if (!body) return false;
    auto inflated = platform::gzip::decompress(*body, 4u << 20);
    if (!inflated) return false;
    if (!platform::text::isValidUtf8(*inflated)) {
        UserDefaultsCatalogue::remove(UserDefaultsCatalogue::kServerNumbersForFreeCall);
        return false;
    }
    // A body without a single valid number stores an empty string and still returns true.
    UserDefaultsCatalogue::write(UserDefaultsCatalogue::kServerNumbersForFreeCall, phoneNumberLines(*inflated));
    return true;
}
