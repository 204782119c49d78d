#pragma once
// The after-call advertisement: asked for when a free call starts, judged when the
// after-call page is built, reported when shown and tapped, carried out on a tap and
// dropped when the page closes. Each ask belongs to its call: an answer that comes back
// for an earlier call is dropped, and a new ask clears whatever was stored. Pages open
// only by names of the application's registry, never by a class the server names. Main
// thread, except where said.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/net/ServerRecords.h"
#include "platform/base/Mutex.h"
#include "platform/foundation/Value.h"

namespace platform {
class Image;
}

// The advertisement of one call with its downloaded picture and parsed reserved object.
class HangupCommercialAd {
public:
    explicit HangupCommercialAd(HangupCommercialModel model) : model_(std::move(model)) {}
    const HangupCommercialModel& model() const { return model_; }

    // The picture; null until the download finished (or when it failed). Any thread.
    std::shared_ptr<platform::Image> materialPic() const;
    void setMaterialPic(std::shared_ptr<platform::Image> picture);
    // `reserved` parsed as a JSON object when it contains "{", cached; none otherwise.
    const std::optional<platform::Value::Dictionary>& reservedDict();
    // A text value of the reserved object; none when absent or not a text.
    std::optional<std::string> reservedText(const std::string& key);

private:
    HangupCommercialModel model_;
    // The download stores the picture from a global queue; the page reads it on the main thread.
    mutable platform::Mutex pictureMutex_;
    std::shared_ptr<platform::Image> materialPic_ GUARDED_BY(pictureMutex_);
    bool reservedParsed_ = false;
    std::optional<platform::Value::Dictionary> reservedDict_;
};

class HangupCommercialManager {
public:
    using Text = std::optional<std::string>;
    using Block = std::function<void()>;

    static HangupCommercialManager& instance();

    // A new call: clears the stored advertisement and asks for this number's in the
    // background; returns at once.
    void asyncAskCommercialWithCallingNumber(const std::string& number);
    // Stores the answer (for the current call) and starts its picture download.
    void setCommercialModel(const std::optional<HangupCommercialModel>& model);
    const std::shared_ptr<HangupCommercialAd>& commercialModel() const { return ad_; }

    // Whether the page shows the advertisement; reports the display and records the
    // outcome. Once per page, when its content is made.
    bool readyForShow();
    void tellShow(bool shown);
    std::shared_ptr<platform::Image> getImage() const;
    Text getClickText() const { return buttonText_; }
    Text getJumpTitle() const;
    Text getJumpUrl() const;
    Text getGuideText() const;
    // A tap on the action. `close` closes the page after another page opened; a share
    // sheet keeps the page under it and runs `keepOpen` instead.
    void handleClickWithCloseBlock(const Block& close, const Block& keepOpen = {});
    void tellClick();
    // A visit on the service-request queue.
    void asyncVisitUrl(const std::string& url);
    // The page closed: the advertisement ends.
    void finishPresent();

    bool gotShow() const { return gotShow_; }
    const Text& jumpUrl() const { return jumpUrl_; }

    // The picture addresses it fetches: http(s) only.
    static bool isFetchableAddress(const std::string& url);
    static constexpr double kPictureTimeoutSeconds = 10;
    static constexpr size_t kMaxPictureBytes = 4u * 1024 * 1024;

    // The advertisement request (the data executor's), the picture fetch (a capped GET with
    // the time-out, decoded) and the visits; tests replace them with the scoped types of
    // testing/ScopedHangupCommercialSeams.h. The page names a target may give are those of
    // the navigator's routes outside data may open.
    using Fetcher = std::function<std::shared_ptr<HangupCommercialModel>(const std::string& number)>;
    using PictureFetcher = std::function<std::shared_ptr<platform::Image>(const std::string& url)>;
    using Visitor = std::function<void(const std::string& url)>;
    // Tests: the advertisement state as at start (the replaced seams stay with their owners).
    static void resetForTesting();

private:
    void startPictureDownload(const std::shared_ptr<HangupCommercialAd>& ad);
    // The prefix of the advertisement id.
    bool adIdStartsWith(const std::string& prefix) const;

    std::shared_ptr<HangupCommercialAd> ad_;
    unsigned long long askSerial_ = 0;
    Text buttonText_;
    Text jumpUrl_;
    bool gotShow_ = false;
    double startTime_ = 0;
};
