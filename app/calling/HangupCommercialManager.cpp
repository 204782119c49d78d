/*
 * Fetches an advertisement and its picture in the background, decides on the main thread whether
 * it can be shown, and acts on the tap. An ask runs on a global queue and hands a copy of the
 * answer to the main queue, where it is stored and a second background job fetches the picture.
 * readyForShow needs that picture, and sets the button text, jump target and start time that the
 * tap handling and finishPresent rely on, so it must run before them. State other than the picture
 * has no lock and belongs to the main thread.
 */
#include "app/calling/HangupCommercialManager.h"

#include "app/calling/testing/ScopedHangupCommercialSeams.h"

#include "app/account/ui/share/VoipShareAllView.h"
#include "app/foundation/AppConfiguration.h"
#include "app/foundation/usage/DialerUsageRecord.h"
#include "app/jobs/ops/CalderDataExecutor.h"
#include "app/net/CalderFeatureExecutor.h"
#include "app/net/FunctionUtilityNet.h"
#include "app/net/NetworkUtility.h"
#include "app/uikit/FunctionUtility.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/AppContext.h"
#include "app/uikit/Navigator.h"
#include "app/web/QXUrl.h"
#include "app/web/ui/LinkPage.h"
#include "app/web/Tamarack.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Queue.h"
#include "platform/foundation/Json.h"
#include "platform/net/HttpMessage.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"

using platform::Value;

namespace {

constexpr const char* kUsagePath = "path_disconnect_commercial";

// Empty but in tests (testing/ScopedHangupCommercialSeams.h): the defaults.
struct Seams {
    HangupCommercialManager::Fetcher fetcher;
    HangupCommercialManager::PictureFetcher pictureFetcher;
    HangupCommercialManager::Visitor visitor;
};

Seams& seams() {
    static Seams s;
    return s;
}

void record(const std::string& key, Value value) {
    DialerUsageRecord::recordpathValues(kUsagePath, Value::Dictionary{{key, std::move(value)}});
}

std::shared_ptr<platform::Image> fetchPicture(const std::string& url) {
    platform::HttpRequest request;
    request.method = "GET";
    request.url = url;
    // The constant is a double while std::chrono::seconds counts whole numbers, so a fraction
    // would be cut off: 2.5 would give 2 s.
    request.timeout = std::chrono::seconds(static_cast<int>(HangupCommercialManager::kPictureTimeoutSeconds));
    request.maxBodyBytes = HangupCommercialManager::kMaxPictureBytes;
    platform::HttpResponse response;
    auto body = NetworkUtility::sendSafeSynchronousRequest(request, &response, nullptr);
    // A failed fetch gives null, which later reads the same as a download still running:
    // readyForShow refuses with "material pic not prepared".
    if (!body || response.status != 200) return nullptr;
    return platform::Image::imageWithData(reinterpret_cast<const uint8_t*>(body->data()), body->size());
}

// Searching backwards from position 0 leaves that position as the one candidate, so "ashare" does
// not start with "share" and the rest of the text is not scanned.
bool startsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

std::shared_ptr<platform::Image> HangupCommercialAd::materialPic() const {
    platform::MutexLock lock(pictureMutex_);
    return materialPic_;
}

void HangupCommercialAd::setMaterialPic(std::shared_ptr<platform::Image> picture) {
    platform::MutexLock lock(pictureMutex_);
    materialPic_ = std::move(picture);
}

const std::optional<Value::Dictionary>& HangupCommercialAd::reservedDict() {
    // Set before parsing, so that a text which fails to parse is not tried again on later calls.
    // There is no lock here, unlike for the picture.
    if (!reservedParsed_) {
        reservedParsed_ = true;
        if (model_.reserved.find('{') != std::string::npos) {
            auto parsed = platform::Json::parse(model_.reserved);
            if (parsed && parsed->isDictionary()) reservedDict_ = parsed->dictionaryValue();
        }
    }
    return reservedDict_;
}

std::optional<std::string> HangupCommercialAd::reservedText(const std::string& key) {
    const auto& dict = reservedDict();
    if (!dict) return std::nullopt;
    auto it = dict->find(key);
    if (it == dict->end() || !it->second.isString()) return std::nullopt;
    return it->second.stringValue();
}

HangupCommercialManager& HangupCommercialManager::instance() {
    static HangupCommercialManager manager;
    return manager;
}

// Declared for tests in testing/ScopedHangupCommercialSeams.h.
HangupCommercialManager::Fetcher hangup_commercial::exchangeFetcherForTesting(
    HangupCommercialManager::Fetcher fetcher) {
    // The swap leaves the former function in the parameter, so the caller gets it back and can
    // restore it later.
    std::swap(seams().fetcher, fetcher);
    return fetcher;
}
HangupCommercialManager::PictureFetcher hangup_commercial::exchangePictureFetcherForTesting(
    HangupCommercialManager::PictureFetcher fetcher) {
    std::swap(seams().pictureFetcher, fetcher);
    return fetcher;
}
HangupCommercialManager::Visitor hangup_commercial::exchangeVisitorForTesting(
    HangupCommercialManager::Visitor visitor) {
    std::swap(seams().visitor, visitor);
    return visitor;
}

void HangupCommercialManager::resetForTesting() {
    auto& m = instance();
    m.ad_.reset();
    m.buttonText_.reset();
    m.jumpUrl_.reset();
    m.gotShow_ = false;
    m.startTime_ = 0;
    // Moves the serial on, so an answer still under way from before the reset no longer matches
    // and is dropped.
    ++m.askSerial_;
}

bool HangupCommercialManager::isFetchableAddress(const std::string& url) {
    return startsWith(url, "http://") || startsWith(url, "https://");
}

void HangupCommercialManager::asyncAskCommercialWithCallingNumber(const std::string& number) {
    // The last call's advertisement never shows after this one.
    ad_.reset();
    // The serial ties an answer to its ask. If ask 1 is slow and ask 2 has started, answer 1 finds
    // askSerial_ at 2 and is dropped, whichever answer arrives first.
    const auto serial = ++askSerial_;
    // Copied here, so the background job does not read the shared seams while another thread may
    // be swapping them.
    auto fetcher = seams().fetcher;
    platform::Queue::global(platform::Queue::Priority::High)->async([number, serial, fetcher] {
        auto model = fetcher ? fetcher(number) : CalderDataExecutor::getHangupAdInfoWithOtherNumber(number);
        if (!model) return;
        platform::Queue::main()->async([serial, copy = *model] {
            auto& manager = instance();
            if (serial != manager.askSerial_) return;  // an earlier call's answer
            manager.setCommercialModel(copy);
        });
    });
}

void HangupCommercialManager::setCommercialModel(const std::optional<HangupCommercialModel>& model) {
    if (!model) {
        ad_.reset();
        return;
    }
    // Each answer gets a new object, so a picture still loading for the previous advertisement
    // cannot end up in this one.
    ad_ = std::make_shared<HangupCommercialAd>(*model);
    startPictureDownload(ad_);
}

void HangupCommercialManager::startPictureDownload(const std::shared_ptr<HangupCommercialAd>& ad) {
    const std::string url = ad->model().material;
    if (!isFetchableAddress(url)) return;
    auto fetcher = seams().pictureFetcher;
    // Weak, so a running download does not keep a dropped advertisement alive; if it is gone when
    // the picture arrives, the picture is discarded.
    std::weak_ptr<HangupCommercialAd> weak = ad;
    platform::Queue::global()->async([weak, url, fetcher] {
        auto picture = fetcher ? fetcher(url) : fetchPicture(url);
        if (auto ad = weak.lock()) ad->setMaterialPic(std::move(picture));
    });
}

bool HangupCommercialManager::adIdStartsWith(const std::string& prefix) const {
    return ad_ && startsWith(ad_->model().adId, prefix);
}

bool HangupCommercialManager::readyForShow() {
    bool shown = true;
    std::string reason;
    if (!ad_ || !ad_->materialPic()) {
        shown = false;
        reason = "material pic not prepared";
    } else {
        const auto& m = ad_->model();
        if (adIdStartsWith("feature")) {
            // The target names a page: one that outside data may open by name, or nothing shows.
            jumpUrl_.reset();
            if (auto target = ad_->reservedText("target")) {
                // The target is JSON held as text inside the reserved JSON, hence a second parse.
                // A target text of {"className_iOS":"PageA"} makes jumpUrl_ "PageA"; a missing or
                // malformed one leaves it unset and the advertisement is refused below.
                auto inner = platform::Json::parse(*target);
                if (inner && inner->isDictionary()) {
                    auto it = inner->dictionaryValue().find("className_iOS");
                    if (it != inner->dictionaryValue().end() && it->second.isString())
                        jumpUrl_ = it->second.stringValue();
                }
            }
            if (!jumpUrl_ || !Navigator::named(*jumpUrl_, true)) {
                shown = false;
                reason = "feature guide not recoginized class";
            }
        } else if (adIdStartsWith("download")) {
            // For this source the description serves as a URL scheme: "abc" asks whether "abc:"
            // can be opened, and if so the application counts as installed and nothing is offered.
            if (m.src == "qx_com" && platform::Application::sharedApplication().canOpenURL(m.desc + ":")) {
                shown = false;
                reason = "app has been downloaded";
            }
            if (m.src == "qx") jumpUrl_ = ad_->reservedText("target");
        } else if (adIdStartsWith("jumpweb")) {
            if (m.src == "qx") {
                jumpUrl_ = ad_->reservedText("target");
                // An empty target counts as a missing one. Resetting it matters because getJumpUrl
                // returns jumpUrl_ whenever it is set, even when empty.
                if (!jumpUrl_ || jumpUrl_->empty()) {
                    jumpUrl_.reset();
                    shown = false;
                    reason = "jump url can not be parsed from reserved";
                }
            }
        }
        buttonText_ = ad_->reservedText("icon");
        // Reports a refusal as well as a display, but is reached only when the picture was there;
        // without it just the usage record below is written.
        tellShow(shown);
    }
    // ad_ is read only when shown is true, which implies that it is set; the failure branch must
    // do without it.
    if (shown)
        record("commercial_show", Value(ad_->model().adId));
    else
        record("commercial_show_fail", Value(reason));
    gotShow_ = shown;
    startTime_ = platform::Clock::now();
    return shown;
}

void HangupCommercialManager::tellShow(bool shown) {
    if (!ad_ || ad_->model().edurl.empty()) return;
    // The suffix starts with "&" and so continues a query already in edurl: "p?a=1" becomes
    // "p?a=1&show=1" when shown.
    asyncVisitUrl(ad_->model().edurl + "&show=" + (shown ? "1" : "0"));
}

std::shared_ptr<platform::Image> HangupCommercialManager::getImage() const {
    return ad_ ? ad_->materialPic() : nullptr;
}

HangupCommercialManager::Text HangupCommercialManager::getJumpTitle() const {
    if (!ad_) return std::nullopt;
    return ad_->model().title;
}

HangupCommercialManager::Text HangupCommercialManager::getJumpUrl() const {
    // The target chosen by readyForShow wins; the advertisement's own curl is the fallback.
    if (jumpUrl_) return jumpUrl_;
    if (!ad_) return std::nullopt;
    return ad_->model().curl;
}

HangupCommercialManager::Text HangupCommercialManager::getGuideText() const {
    if (!ad_) return std::nullopt;
    if (ad_->model().src != "qx") return std::string("此通免费电话由以下品牌赞助");
    if (adIdStartsWith("yellowpage")) return std::string("为您推荐生活黄页精品服务");
    return std::nullopt;
}

void HangupCommercialManager::tellClick() {
    if (ad_ && !ad_->model().curl.empty()) asyncVisitUrl(ad_->model().curl);
}

void HangupCommercialManager::asyncVisitUrl(const std::string& url) {
    // A replaced visitor runs at once on the calling thread, while the default visit is queued.
    if (auto visitor = seams().visitor) {
        visitor(url);
        return;
    }
    CalderFeatureExecutor::getQueue()->async([url] { FunctionUtilityNet::visitUrl(url); });
}

void HangupCommercialManager::handleClickWithCloseBlock(const Block& close, const Block& keepOpen) {
    if (!ad_) return;
    auto ad = ad_;  // the close below may end the advertisement
    const auto& m = ad->model();
    record("commercial_click", Value(m.adId));
    if (adIdStartsWith("share")) {
        auto target = ad->reservedText("target");
        // An empty target is passed to the sheet as no target at all.
        if (target && target->empty()) target.reset();
        auto sheet =
            VoipShareAllView::initWithFrameTitleMsgUrl({0, 0, screenWidth(), screenHeight()}, m.title, m.desc, target);
        sheet->setFromWhere(std::string("VoipHangupCommercial"));
        if (auto navigation = AppContext::get().navigationController())
            if (auto top = navigation->topViewController()) top->view()->addSubview(sheet);
        tellClick();
        // The page stays under the sheet, and does not close by itself meanwhile.
        if (keepOpen) keepOpen();
        return;
    }
    if (adIdStartsWith("yellowpage")) {
        std::string target = ad->reservedText("target").value_or("");
        // The token is appended at the very end, so just a target whose last characters are this
        // key can take it: "p?_token=" becomes "p?_token=T". With no token the target stays as it
        // is.
        const std::string tokenKey = "_token=";
        // The session token goes only to the application's own pages and service hosts.
        if (target.size() >= tokenKey.size() && target.ends_with(tokenKey) && Tamarack::isTrustedPage(target))
            target += CalderFeatureExecutor::getToken().value_or("");
        auto link = QXUrl::initWithUrl(target);
        link.addOtherParams();
        link.startWebView();
        tellClick();
        if (close) close();
        return;
    }
    // Without jumpUrl_ the page opened next is curl itself, the same address tellClick visits, so
    // reporting here too would request it twice.
    if (jumpUrl_) tellClick();
    if (auto url = getJumpUrl(); url && !url->empty()) FunctionUtility::openUrlWithTitle(*url, getJumpTitle());
    if (close) close();
}

void HangupCommercialManager::finishPresent() {
    ad_.reset();
    buttonText_.reset();
    jumpUrl_.reset();
    // Only a page that showed the advertisement has a duration. Clearing gotShow_ afterwards keeps
    // a second call from recording it again.
    if (gotShow_) record("commercial_duration", Value(platform::Clock::now() - startTime_));
    gotShow_ = false;
}
