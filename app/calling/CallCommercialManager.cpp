/*
 * Asks a set of UDP hosts for one advertisement per call and holds the call's continuation back
 * only briefly. prepareCommercialFor stores the continuation and sends the request; a reply or the
 * short completion wait, whichever comes first, releases it through over(). A reply after that
 * wait can still fill model_, from which onShow and onClick build their reports. Only the settings
 * have a lock: the other state is touched from main-queue callbacks, so callers belong on that
 * queue too.
 */
#include "app/calling/CallCommercialManager.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "app/calling/CommercialFrame.h"
#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/foundation/usage/DialerUsageRecord.h"
#include "app/net/CalderFeatureExecutor.h"
#include "app/net/FunctionUtilityNet.h"
#include "app/net/Reachability.h"
#include "app/numbers/PhoneNumber.h"
#include "app/uikit/FunctionUtility.h"
#include "app/web/LocalStorage.h"
#include "platform/base/Mutex.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Queue.h"
#include "platform/dispatch/Timer.h"
#include "platform/foundation/Text.h"
#include "platform/net/AsyncUdpSocket.h"

namespace {

// Seconds a call is held back; the exchange itself stays open after that.
constexpr double kCompletionWait = 0.2;
// Seconds until an unanswered exchange is recorded. sendUsage reports the same span as a fixed
// 30000 ms, so the two must change together.
constexpr double kTimeOut = 30;
// The stored city counts while it is at most three days old (seconds).
constexpr double kCityFresh = 259200;

CallCommercialManager::Hosts builtInHosts() {
    CallCommercialManager::Hosts hosts;
    for (int i = 1; i <= 10; ++i) hosts["203.0.113." + std::to_string(i)] = 9010;
    return hosts;
}

platform::Mutex gSettingsMutex;
// Created on first use and never destroyed, so it stays valid while the process exits. The
// reference may be used only under the lock.
CallCommercialManager::Settings& storedSettings() REQUIRES(gSettingsMutex) {
    static auto* s = new CallCommercialManager::Settings{builtInHosts(), "zuvi_dialer_iphone",
                                                         "https://ad.zuvi.cn/ad/ed?", "https://ad.zuvi.cn/ad/click?"};
    return *s;
}

CallCommercialManager* gShared = nullptr;

// A stored list replaces the default hosts as a whole. Ports may be text or numbers; one outside 1
// to 65535 drops its host, as does text that is no number, because atoll gives 0 for it.
CallCommercialManager::Hosts readHosts() {
    auto stored = UserDefaultsCatalogue::read(UserDefaultsCatalogue::kCallAdUdpAddresses);
    if (!stored) return CallCommercialManager::settings().defaultHosts;
    CallCommercialManager::Hosts hosts;
    for (const auto& [address, port] : *stored) {
        const int64_t p = port.isString() ? std::atoll(port.stringValue().c_str()) : port.integerValue();
        if (p > 0 && p <= 0xFFFF) hosts[address] = static_cast<uint16_t>(p);
    }
    return hosts;
}

std::string upper(std::string text) {
    // The unsigned char matters: toupper is undefined for negative values, which bytes above 127
    // can be as plain char.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

std::string fmtFloat(float v) {
    char buf[32];
    // %g keeps six significant digits, so 116.397128 becomes 116.397.
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

}  // namespace

CallCommercialManager::Settings CallCommercialManager::settings() {
    platform::MutexLock lock(gSettingsMutex);
    return storedSettings();
}

// An instance already made keeps the hosts it has read, while the channel and the report addresses
// are read again at each use.
void CallCommercialManager::setSettings(Settings settings) {
    platform::MutexLock lock(gSettingsMutex);
    storedSettings() = std::move(settings);
}

CallCommercialManager& CallCommercialManager::instance() {
    if (!gShared) gShared = new CallCommercialManager();
    return *gShared;
}

// Keeps the instance, so references to it stay valid, and drops a waiting block without running
// it. Raising exchange_ makes a completion wait that is still queued do nothing.
void CallCommercialManager::resetForTesting() {
    if (!gShared) return;
    gShared->closeSocket();
    if (gShared->timer_) gShared->timer_->invalidate();
    gShared->timer_.reset();
    gShared->doneBlock_ = nullptr;
    gShared->model_.reset();
    gShared->request_.Clear();
    gShared->hosts_ = readHosts();
    ++gShared->exchange_;
}

CallCommercialManager::CallCommercialManager() : hosts_(readHosts()) {}

void CallCommercialManager::prepareCommercialFor(const std::string& number, std::function<void()> block) {
    // A call still waiting for its advertisement goes on now, without one: a new request
    // must not drop it.
    over();
    doneBlock_ = std::move(block);
    if (number.empty()) {
        over();
        return;
    }
    number_ = PhoneNumber::getCNnormalNumberOf(number);
    // An exchange still under way is abandoned; its pending time-out is recorded now.
    closeSocket();
    if (timer_) {
        // Must come before send(), which overwrites the request_ and model_ that the record is
        // made from.
        sendUsage(true, 0);
        timer_->invalidate();
        timer_.reset();
    }
    socket_ = platform::AsyncUdpSocket::create(platform::Queue::main());
    // The socket holds this callback, so a strong pointer in it would keep the socket alive
    // through itself.
    std::weak_ptr<platform::AsyncUdpSocket> weakSocket = socket_;
    socket_->onReceive = [this, weakSocket](const platform::Datagram& d) {
        // Only the socket of the exchange under way is heard.
        if (weakSocket.lock() == socket_) receive(d);
    };
    // An unbound socket hears nothing: the exchange ends as an unanswered one.
    (void)socket_->bind("0.0.0.0", 0);
    socket_->beginReceiving();
    send();
}

void CallCommercialManager::send() {
    // An advertisement from the previous call must not show for this one.
    model_.reset();
    commercial::RequestFields f;
    f.timeMs = static_cast<uint64_t>(std::llround(platform::Clock::now() * 1000));
    f.channel = settings().channel;
    f.networkType = Reachability::network();
    const double cityTime =
        static_cast<double>(LocalStorage::readTimeMs(UserDefaultsCatalogue::kNativeParamCityCacheTime).value_or(0)) /
        1000;
    // A missing time reads as 0, which is far too old, so city and address stay empty. A city
    // stored at second 1000000 counts up to and including second 1259200.
    if (platform::Clock::now() - cityTime <= kCityFresh) {
        f.city = LocalStorage::getItemWithKey(UserDefaultsCatalogue::kNativeParamCity.name).stringValue();
        f.addr = LocalStorage::getItemWithKey(UserDefaultsCatalogue::kNativeParamAddr.name).stringValue();
    }
    // Coordinates may be stored as text or as numbers; atof turns unreadable text into 0.
    auto number = [](const platform::Value& v) {
        return v.isString() ? static_cast<float>(std::atof(v.stringValue().c_str())) : v.floatValue();
    };
    f.longitude = number(LocalStorage::getItemWithKey(UserDefaultsCatalogue::kLongitude.name));
    f.latitude = number(LocalStorage::getItemWithKey(UserDefaultsCatalogue::kLatitude.name));
    f.otherPhone = number_;
    f.ip = FunctionUtilityNet::getIpAddress();
    request_ = commercial::makeRequest(f);
    // If framing fails nothing is sent, but the timer and the wait below still start, so the call
    // goes on.
    if (auto datagram = commercial::frameMessage(request_)) {
        for (const auto& [host, port] : hosts_) socket_->sendTo(host, port, *datagram);
    }
    timer_ = platform::Timer::scheduled(platform::Duration(kTimeOut), false, [this](platform::Timer&) { timeOut(); });
    // Tells the queued wait whether its exchange is still the current one. If request 6 follows
    // request 5 within 0.2 seconds, the wait of 5 sees 6 and leaves the new block alone. A null
    // socket_ means a reply has already released the block.
    const uint64_t exchange = ++exchange_;
    platform::Queue::main()->after(platform::Duration(kCompletionWait), [this, exchange] {
        if (exchange == exchange_ && socket_) over();
    });
}

void CallCommercialManager::receive(const platform::Datagram& datagram) {
    // A reply counts only from an address the request went to.
    auto host = hosts_.find(datagram.from.host());
    // A datagram from elsewhere leaves the exchange open for the real reply.
    if (host == hosts_.end() || host->second != datagram.from.port()) return;
    if (!model_ && datagram.data.size() > commercial::kFrameHeaderSize) {
        if (auto reply = commercial::parseReplyFrame(datagram.data)) {
            // Only the first advertisement is used. It is stored before sendUsage, which reads its
            // ids; a reply without one is still recorded with its error code.
            if (reply->data_size() > 0) model_ = std::make_shared<Entry>(reply->data(0));
            sendUsage(false, reply->errorcode());
        }
    }
    // Socket and timer are cleared before over(), because the block may start a new request, whose
    // socket and timer would otherwise be the ones cleared.
    closeSocket();
    if (timer_) timer_->invalidate();
    timer_.reset();
    over();
}

// The block is not run here: the completion wait has released it long before.
void CallCommercialManager::timeOut() {
    sendUsage(true, 0);
    timer_.reset();
}

void CallCommercialManager::over() {
    // The block is taken out before it runs, so it cannot run twice and may itself store a new one
    // through prepareCommercialFor.
    auto block = std::move(doneBlock_);
    doneBlock_ = nullptr;
    if (block) block();
}

void CallCommercialManager::closeSocket() {
    if (socket_) socket_->close();
    socket_.reset();
}

void CallCommercialManager::sendUsage(bool timedOut, uint32_t errorCode) {
    const auto& r = request_;
    // Measured from prt, the send time in milliseconds: sent at 1000000 and answered at 1000150
    // gives 150.
    const int64_t elapsed =
        timedOut ? 30000 : std::llround(platform::Clock::now() * 1000) - static_cast<int64_t>(r.prt());
    platform::Value::Dictionary values{
        {"c", platform::Value(r.ch())},
        {"v", platform::Value(r.v())},
        {"prt", platform::Value(static_cast<int64_t>(r.prt()))},
        {"at", platform::Value("TXT")},
        {"tu", platform::Value(r.tu())},
        {"adn", platform::Value(static_cast<int64_t>(r.adn()))},
        {"adclass", platform::Value("EMBEDDED")},
        {"nt", platform::Value(upper(FunctionUtilityNet::networkType()))},
        {"rt", platform::Value("JSON")},
        {"w", platform::Value(static_cast<int64_t>(r.w()))},
        {"h", platform::Value(static_cast<int64_t>(r.h()))},
        {"city", platform::Value(r.city())},
        {"addr", platform::Value(r.addr())},
        {"longtitude", platform::Value(fmtFloat(r.longtitude()))},
        {"latitude", platform::Value(fmtFloat(r.latitude()))},
        {"other_phone", platform::Value(r.otherphone())},
        {"call_type", platform::Value("outgoing")},
        {"s", platform::Value(model_ ? model_->sid() : std::string())},
        {"adid", platform::Value(static_cast<int64_t>(model_ ? model_->adid() : 0))},
        {"ts", platform::Value(elapsed)},
        {"err", platform::Value(static_cast<int64_t>(errorCode))},
        {"tn", platform::Value()},
        {"ip", platform::Value(r.ip())},
        {"token", platform::Value(r.token())},
    };
    DialerUsageRecord::recordpathValues("path_adudp", values);
}

void CallCommercialManager::onShow() {
    if (!model_) return;
    // The query is appended directly, so a stored address must already end where parameters can
    // follow.
    const std::string base =
        UserDefaultsCatalogue::read(UserDefaultsCatalogue::kShowCommercialUrl).value_or(settings().showReportUrl);
    const std::string url =
        base + "adid=" + std::to_string(model_->adid()) + "&tu=2&s=" + platform::text::percentEncode(model_->sid());
    CalderFeatureExecutor::getQueue()->async([url] { FunctionUtilityNet::visitUrl(url); });
}

// Takes the address from between the first and last dot of curl, so dots inside it do no harm.
// With the last dot at 20 and the address starting at 6, the result is the 14 characters from 6
// on. A match in the tail after the last dot is refused.
std::string CallCommercialManager::landingAddress(const std::string& curl) {
    const size_t first = curl.find('.');
    const size_t last = curl.rfind('.');
    if (first == std::string::npos || first == last) return {};
    // Only a web address opens: anything else would name a page of the application.
    size_t start = curl.find("http://", first + 1);
    if (start == std::string::npos || start >= last) start = curl.find("https://", first + 1);
    if (start == std::string::npos || start >= last) return {};
    return curl.substr(start, last - start);
}

// Splits at the first and last dot, so k.a.b.z gives k, a.b and z. Each part is encoded on its
// own; Base64 contains no dot, so the two dots still separate the parts.
std::string CallCommercialManager::clickReportAddress(const Entry& entry) {
    const std::string& curl = entry.curl();
    const size_t first = curl.find('.');
    const size_t last = curl.rfind('.');
    if (first == std::string::npos || first == last) return {};
    const std::string a = curl.substr(0, first);
    const std::string l = curl.substr(first + 1, last - first - 1);
    const std::string c = curl.substr(last + 1);
    const std::string head = "s=" + entry.sid() + "&adid=" + std::to_string(entry.adid()) + "&" + a;
    const std::string base =
        UserDefaultsCatalogue::read(UserDefaultsCatalogue::kClickCommercialUrl).value_or(settings().clickReportUrl);
    return base + platform::text::base64Encode(head) + "." + platform::text::base64Encode(l) + "." +
           platform::text::base64Encode(c);
}

// Opening and reporting are independent: a click whose curl holds no web address opens nothing but
// is still reported if curl has two dots.
void CallCommercialManager::onClick() {
    if (!model_ || model_->curl().empty()) return;
    const std::string landing = landingAddress(model_->curl());
    if (!landing.empty()) FunctionUtility::openUrlWithTitle(landing, model_->title());
    const std::string report = clickReportAddress(*model_);
    if (!report.empty()) CalderFeatureExecutor::getQueue()->async([report] { FunctionUtilityNet::visitUrl(report); });
}
