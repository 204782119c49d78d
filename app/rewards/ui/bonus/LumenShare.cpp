/*
 * Asks the share service for an offer, shows it over the top page and passes an accepted one on to
 * VoipShareAllView. checkShareWithIsVoipCall builds the question and checkShare sends it; the
 * answer returns on the main thread and is either shown by notify or kept for shareWithRef.
 * LumenShareMgr holds a strong reference to each check until finishShare removes it. That may be
 * the last one, so methods that can end the check first take a reference of their own. con_ holds
 * the number of the request awaited, and 0 means none.
 */
#include "app/rewards/ui/bonus/LumenShare.h"

#include "calder/ServiceResult.h"
#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/rewards/ui/bonus/PreShareView.h"
#include "app/rewards/ui/bonus/testing/ScopedLumenShareSender.h"
#include "app/account/ui/share/VoipShareAllView.h"
#include "app/foundation/AppConfiguration.h"
#include "app/net/CalderFeatureExecutor.h"
#include "app/uikit/AppContext.h"
#include "app/web/LocalStorage.h"
#include "platform/base/Log.h"
#include "platform/base/Mutex.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Queue.h"
#include "platform/dispatch/Timer.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Text.h"
#include "platform/net/HttpQueue.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"

namespace {

using platform::Value;
platform::Mutex gSenderMutex;
// Empty unless a test has put in its own sender; LumenShareMgr::sender() then falls back to the
// HTTP queue.
LumenShareMgr::Sender gSender GUARDED_BY(gSenderMutex);

// Requests in flight are numbered so that a late answer to a cancelled one is dropped.
uint64_t gNextRequest = 1;

// A value that is missing or not a string gives an empty string, so a number has to be turned into
// text before it is read here.
std::string text(const Value::Dictionary& d, const char* key) {
    auto it = d.find(key);
    return it != d.end() && it->second.isString() ? it->second.stringValue() : std::string();
}

// A stored page-storage value as text ("" when absent).
std::string storedText(const char* key) {
    const Value v = LocalStorage::getItemWithKey(key);
    if (v.isString()) return v.stringValue();
    // A number comes back as its JSON text; a value that is neither text nor number ends as an
    // empty string.
    if (v.isNumber()) return platform::Json::write(v).value_or("");
    return {};
}

// Accepts a number or a text that is a number to its last character: "31.2" gives 31.2, while
// "31.2x" and an empty text give 0.
double storedDouble(const char* key) {
    const Value v = LocalStorage::getItemWithKey(key);
    if (v.isNumber()) return v.doubleValue();
    const std::string s = v.isString() ? v.stringValue() : std::string();
    char* end = nullptr;
    const double d = s.empty() ? 0 : std::strtod(s.c_str(), &end);
    // end stays null when there was no text to parse, so it is tested before it is read.
    return end && *end == '\0' ? d : 0;
}

bool isHttps(const std::string& url) { return url.rfind("https://", 0) == 0 && url.size() > 8; }

}  // namespace

ShareData::ShareData(std::string instantBonusType, std::string instantBonusQuantity, std::string shareBonusMessage,
                     std::string shareBonusQuantity, std::string shareBonusHint, std::string shareMessage,
                     std::string shareUrl, std::string shareTitle, std::string shareImageUrl)
    : instantBonusType_(std::move(instantBonusType)),
      instantBonusQuantity_(std::move(instantBonusQuantity)),
      shareBonusMessage_(std::move(shareBonusMessage)),
      shareBonusQuantity_(std::move(shareBonusQuantity)),
      shareBonusHint_(std::move(shareBonusHint)),
      shareMessage_(std::move(shareMessage)),
      shareUrl_(std::move(shareUrl)),
      shareTitle_(std::move(shareTitle)),
      shareImageUrl_(std::move(shareImageUrl)) {}

// The constructor takes nine strings in a row, so a swapped pair would compile unnoticed; keep
// this order equal to the parameters. The message of the bonus comes from the key
// share_bonus_content.
ShareData ShareData::fromAnswer(const Value::Dictionary& a) {
    return ShareData(text(a, "instant_bonus_type"), text(a, "instant_bonus_quantity"), text(a, "share_bonus_content"),
                     text(a, "share_bonus_quantity"), text(a, "share_bonus_hint"), text(a, "share_message"),
                     text(a, "share_url"), text(a, "share_title"), text(a, "share_image_url"));
}

// The timers' callbacks hold weak references and do not keep the check alive, so it can end with a
// timer still pending; that timer is stopped here.
LumenShare::~LumenShare() {
    if (timer_) timer_->invalidate();
    if (expiry_) expiry_->invalidate();
}

void LumenShare::checkShareWithIsVoipCall(bool isVoipCall) {
    auto keep = shared_from_this();
    const double now = platform::Clock::now();
    // The service's own next update time, stored by connectionDidFinishLoading, holds off further
    // questions. Until then the check ends here without sending a request.
    if (UserDefaultsCatalogue::read(UserDefaultsCatalogue::kShareCheckNextUpdateTime) > now) {
        finishShare();
        return;
    }
    Value::Dictionary body;
    body["longitude"] = storedDouble(UserDefaultsCatalogue::kLongitude.name);
    body["latitude"] = storedDouble(UserDefaultsCatalogue::kLatitude.name);
    std::string city, address;
    const auto cityTime = LocalStorage::readTimeMs(UserDefaultsCatalogue::kNativeParamCityCacheTime).value_or(0);
    // The stored time is in milliseconds and the clock in seconds: 1700000000000 becomes
    // 1700000000. A missing time counts as 0, which makes the age the whole clock value, so the
    // city is treated as stale.
    if (now - static_cast<double>(cityTime) / 1000 <= kFreshCitySeconds) {
        city = storedText(UserDefaultsCatalogue::kNativeParamCity.name);
        address = storedText(UserDefaultsCatalogue::kNativeParamAddr.name);
    }
    // City and address are sent even when stale or unknown, then as empty strings.
    body["city"] = city;
    body["address"] = address;
    body["scene_limit"] = "CALL";
    body["call_type"] = isVoipCall ? "voip" : "normal";
    // Slashes stay unescaped in the body, a failed write sends an empty object, and true asks for
    // the offer to be shown as soon as it arrives.
    checkShare(platform::Json::write(Value(std::move(body)), {.escapeSlash = false}).value_or("{}"), true);
}

void LumenShare::checkShare(const std::string& body, bool notifyAuto) {
    auto keep = shared_from_this();
    notifyAuto_ = notifyAuto;
    const std::string base = AppConfiguration::shareServiceBase();
    // The token goes only to the configured share service, over verified HTTPS.
    if (!isHttps(base)) {
        // Nothing has been sent yet, but this ends the check the same way as a failed request,
        // with false passed to netOperResultBlock_.
        stopConnection();
        return;
    }
    platform::HttpRequest request;
    request.method = "POST";
    // The token is percent-encoded because characters such as & or + would otherwise change the
    // meaning of the query.
    request.url = base + "/share/query?_token=" +
                  platform::text::percentEncode(CalderFeatureExecutor::nonNilString(CalderFeatureExecutor::getToken()));
    request.headers.set("Content-Type", "application/json");
    request.headers.set("Content-Length", std::to_string(body.size()));
    request.body = body;
    // Following a redirect would carry the request to an address that isHttps has not checked.
    request.redirects = platform::RedirectPolicy::None;
    const uint64_t number = gNextRequest++;
    // The number is stored before the request leaves, so the answer can be matched with it.
    con_ = number;
    // Neither the pending request nor the timer keeps the check alive; once it has been let go,
    // both callbacks find nothing and return.
    std::weak_ptr<LumenShare> weak = keep;
    LumenShareMgr::sender()(std::move(request), [weak, number](platform::HttpResponse response) {
        // The answer is moved to the main thread, where the check's fields are compared and
        // changed.
        platform::runOnMain([weak, number, response = std::move(response)] {
            auto self = weak.lock();
            if (!self || self->con_ != number) return;  // cancelled, timed out or finished
            // Status 0 is treated as a failed connection. Other statuses go on to the body, where
            // result_code decides and not the HTTP status.
            if (response.status == 0) {
                self->connectionDidFailWithError();
                return;
            }
            if (!response.body.empty()) self->connectionDidReceiveData(response.body);
            self->connectionDidFinishLoading();
        });
    });
    // Bounds the wait for an answer. When it fires, stopConnection sets con_ to 0, and an answer
    // that comes later no longer matches its number.
    timer_ = platform::Timer::scheduled(platform::Duration(kGuardSeconds), false, [weak](platform::Timer&) {
        if (auto self = weak.lock()) self->stopConnection();
    });
}

void LumenShare::connectionDidReceiveData(const std::string& chunk) {
    // data_ exists just once something has arrived, which lets connectionDidFinishLoading tell an
    // empty answer from one to parse.
    if (!data_) data_.emplace();
    data_->append(chunk);
}

void LumenShare::connectionDidFailWithError() { stopConnection(); }

void LumenShare::connectionDidFinishLoading() {
    // The manager may let go of the check below; it lives until this returns.
    auto keep = shared_from_this();
    // The request is over: its number is cleared and the guard timer stopped, so neither can end
    // the check again while an offer is on screen or kept.
    con_ = 0;
    stopTimer();
    if (!data_) {
        finishShare();
        return;
    }
    const auto parsed = platform::Json::parse(*data_);
    data_.reset();
    int64_t code = 0;
    if (parsed && parsed->isDictionary()) {
        code = (*parsed)["result_code"].integerValue();
        const Value& result = (*parsed)["result"];
        if (result.isDictionary()) {
            Value::Dictionary kept = result.dictionaryValue();
            // ShareData reads strings, so a numeric quantity is rewritten here: 5 becomes "5".
            // Without this it would show as empty. A boolean is left as it is and later reads as
            // an empty string.
            if (auto q = kept.find("share_bonus_quantity");
                q != kept.end() && q->second.isNumber() && !q->second.isBool())
                q->second = q->second.isInteger() ? std::to_string(q->second.integerValue())
                                                  : platform::Json::write(q->second).value_or("");
            const double next = result["next_update_time"].isNumber() ? result["next_update_time"].doubleValue() : 0;
            responseBody_ = std::move(kept);
            // The next time is stored whatever the result code says, so a refusal can also hold
            // off the next question. A missing, zero or negative time leaves the stored one
            // untouched.
            if (next > 0) {
                platform::logf(platform::LogLevel::Info, "set nextupdate time to %f\n", next);
                UserDefaultsCatalogue::write(UserDefaultsCatalogue::kShareCheckNextUpdateTime, next);
            }
        }
        // With notifyAuto_ the offer is shown now; otherwise it waits for
        // LumenShareMgr::shareWithRef, under a time limit.
        if (code == calder::code(calder::ServiceResult::Success)) {
            if (notifyAuto_)
                notify();
            else
                keepUntilShownOrExpired();
        }
    }
    if (code != calder::code(calder::ServiceResult::Success)) finishShare();
    // The block runs last, after the check may have left the manager; keep is what holds the
    // object and this field alive until then.
    if (netOperResultBlock_) netOperResultBlock_(code == calder::code(calder::ServiceResult::Success));
}

// An answer kept for a page to show later leaves after a while when no page shows it.
void LumenShare::keepUntilShownOrExpired() {
    std::weak_ptr<LumenShare> weak = shared_from_this();
    expiry_ = platform::Timer::scheduled(platform::Duration(AppConfiguration::keptShareOfferSeconds()), false,
                                         [weak](platform::Timer&) {
                                             auto self = weak.lock();
                                             // An offer that is on screen is left alone; the
                                             // user's choice ends it instead.
                                             if (self && !self->shareView_) self->finishShare();
                                         });
}

void LumenShare::stopConnection() {
    auto keep = shared_from_this();
    // The request itself is not cancelled. Clearing the number is what makes its late answer be
    // dropped.
    con_ = 0;
    data_.reset();
    stopTimer();
    finishShare();
    if (netOperResultBlock_) netOperResultBlock_(false);
}

void LumenShare::stopTimer() {
    if (timer_) timer_->invalidate();
    timer_.reset();
}

void LumenShare::notify() {
    auto keep = shared_from_this();
    // There is nothing to show before an answer with a result has arrived, and asking that early
    // ends the check.
    if (!responseBody_) {
        finishShare();
        return;
    }
    // The offer is about to be shown, so its time limit must no longer run.
    if (expiry_) expiry_->invalidate();
    expiry_.reset();
    auto navigation = AppContext::get().navigationController();
    auto top = navigation ? navigation->topViewController() : nullptr;
    // Without a page to cover, the offer is given up and not kept for a later one.
    if (!top || !top->view()) {
        finishShare();
        return;
    }
    shareView_ = PreShareView::showPreShareView(ShareData::fromAnswer(*responseBody_), *top->view());
    // This object owns the view and the view owns its blocks, so a strong reference in them would
    // form a cycle and neither would be released.
    std::weak_ptr<LumenShare> weak = keep;
    shareView_->setShareBlock([weak] {
        if (auto self = weak.lock()) self->clickShare();
    });
    shareView_->setCancelBlock([weak] {
        if (auto self = weak.lock()) self->clickCancel();
    });
}

void LumenShare::clickShare() {
    auto keep = shared_from_this();
    const ShareData data = ShareData::fromAnswer(responseBody_.value_or(Value::Dictionary{}));
    // An offer without an address opens no share sheet, and neither does a missing answer, whose
    // fields read as empty; the check ends all the same.
    if (!data.shareUrl().empty())
        VoipShareAllView::shareWithTitleMsgUrlImageUrlAndFrom(data.shareTitle(), data.shareMessage(), data.shareUrl(),
                                                              data.shareImageUrl(), std::string("commericalFeedBack"));
    finishShare();
}

void LumenShare::clickCancel() { finishShare(); }

// May be called more than once: a timer already cleared is skipped, and erasing an unknown
// reference changes nothing. Callers must hold a reference, since the manager's may be the last.
void LumenShare::finishShare() {
    if (expiry_) expiry_->invalidate();
    expiry_.reset();
    LumenShareMgr::instance().removeSharesObject(*this);
}

LumenShareMgr& LumenShareMgr::instance() {
    // Created at first use and never destroyed, so it outlives code that still runs while the
    // program exits.
    static auto* shared = new LumenShareMgr();
    return *shared;
}

std::shared_ptr<LumenShare> LumenShareMgr::newLumenShare() {
    auto share = std::make_shared<LumenShare>(nextReference_++);
    // The manager's reference keeps the check alive while its request runs, so the caller need not
    // hold it. Numbers just count up, so an old reference does not find a newer check.
    shares_[share->reference()] = share;
    return share;
}

void LumenShareMgr::shareWithRef(uint64_t reference) {
    // A reference whose check has finished or expired is ignored.
    if (auto share = shareForRef(reference)) share->notify();
}

void LumenShareMgr::removeSharesObject(const LumenShare& share) { shares_.erase(share.reference()); }

std::shared_ptr<LumenShare> LumenShareMgr::shareForRef(uint64_t reference) const {
    auto it = shares_.find(reference);
    return it == shares_.end() ? nullptr : it->second;
}

// Declared for tests in testing/ScopedLumenShareSender.h.
LumenShareMgr::Sender lumen_share::exchangeSenderForTesting(LumenShareMgr::Sender sender) {
    platform::MutexLock lock(gSenderMutex);
    // The swap leaves the previous sender in the parameter, which is returned so that the caller
    // can put it back.
    std::swap(gSender, sender);
    return sender;
}

LumenShareMgr::Sender LumenShareMgr::sender() {
    {
        platform::MutexLock lock(gSenderMutex);
        // A copy is returned and called after the lock is released, so a sender may itself
        // exchange or ask for the sender without deadlock.
        if (gSender) return gSender;
    }
    return [](platform::HttpRequest request, std::function<void(platform::HttpResponse)> done) {
        // One queue serves all requests of the default sender; it is made at the first request and
        // never destroyed.
        static auto* queue = new platform::HttpQueue(2);
        queue->enqueue(std::move(request), std::move(done));
    };
}

// Checks that nobody else holds are destroyed here, and their destructors stop the timers, so none
// fires in the next test.
void LumenShareMgr::resetForTesting() { shares_.clear(); }
