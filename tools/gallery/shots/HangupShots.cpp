// The after-call page as the calling screen opens it: the complaint guide after the first
// connected call, the call-back tutorial, the error page of a refused call (4009) and a
// sponsor's advertisement.
#include <functional>
#include <optional>

#include "app/calling/HangupCommercialManager.h"
#include "app/calling/testing/ScopedHangupCommercialSeams.h"
#include "app/calling/ui/hangup/HangupController.h"
#include "app/calling/ui/hangup/HangupModelGenerators.h"
#include "app/foundation/UserDefaultsManager.h"
#include "app/uikit/AppContext.h"
#include "platform/dispatch/Pump.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextMeasurer.h"
#include "tools/gallery/Gallery.h"
#include "tools/phonesim/Simulator.h"

namespace gallery {

namespace {

using Prepare = std::function<void()>;

// The advertisement shot's picture and visits; a shot's tidying puts the defaults back.
std::optional<ScopedHangupPictureFetcher>& sponsorPictures() {
    // Created on first use and never deleted, so no static destructor runs on it at exit. The
    // optional stays empty until the advertisement shot fills it.
    static auto* pictures = new std::optional<ScopedHangupPictureFetcher>;
    return *pictures;
}
// The same lifetime as the pictures' holder. It is separate because each override is its own
// scoped object; resetting an empty optional does nothing, so every shot's tidying may do it.
std::optional<ScopedHangupVisitor>& sponsorVisits() {
    static auto* visits = new std::optional<ScopedHangupVisitor>;
    return *visits;
}

// Only the duration and the error differ between shots: (95, 0) is a call that connected and ended
// normally, (0, 4009) one that was refused before any talk.
HangupModel endedCall(int seconds, int error) {
    HangupModel m;
    m.callDur = seconds;
    m.errorCode = error;
    m.remainMinute = 386;
    m.number = "13800138000";
    // A constant rather than the clock's time, so the call handed to the page is the same on every
    // run.
    m.startTime = 1767225600;
    return m;
}

// A sponsor's picture: a warm gradient with its offer.
std::shared_ptr<platform::Image> sponsorPicture() {
    const platform::Size size{320, 568};
    // The context is current only from here to end(), so it must be fetched after this call and
    // the image taken before the end.
    platform::ImageContext::begin(size, true, 2);
    auto* ctx = platform::GraphicsContext::current();
    // Start and end share x = 0 and differ only in y, so the colour runs straight down from top to
    // bottom.
    ctx->fillLinearGradient({0, 0, size.width, size.height}, {0, 0}, {0, size.height},
                            platform::Color::fromRGB(0xFFB74D), platform::Color::fromRGB(0xE64A19));
    platform::TextStyle style;
    style.font = platform::Font::boldSystemFont(34);
    style.color = platform::Color::whiteColor();
    style.alignment = platform::TextAlignment::Center;
    platform::TextMeasurer::shared().drawText(*ctx, "周末鲜果特惠", style, {0, 170, size.width, 44});
    // The style is reused: colour and centring stay, only the font changes. The second box starts
    // at 222, 8 points below the first one's bottom at 170 + 44 = 214.
    style.font = platform::Font::systemFont(18);
    platform::TextMeasurer::shared().drawText(*ctx, "满99减30 · 一小时送达", style, {0, 222, size.width, 26});
    auto picture = platform::ImageContext::imageFromCurrentContext();
    platform::ImageContext::end();
    return picture;
}

GalleryShot hangupShot(const std::string& name, const std::string& title, HangupModel call, Prepare prepare) {
    // Showing and tidying are separate closures, so they share this cell: the first fills it, the
    // second reads it. The inner pointer is weak so that the shot does not keep the page alive
    // once navigation lets go of it.
    auto page = std::make_shared<std::weak_ptr<HangupController>>();
    GalleryShot shot{name, title, false, false, [call, prepare, page](phonesim::Simulator& sim, std::string* e) {
                         auto nav = AppContext::get().navigationController();
                         if (!nav) {
                             if (e) *e = "no navigation controller";
                             return false;
                         }
                         // The reset comes before the preparation because the advertisement's
                         // preparation hands its model to this same manager. Both come before the
                         // controller is made, so the page starts from the prepared settings.
                         HangupCommercialManager::resetForTesting();
                         // The 4009 shot passes nullptr, which gives an empty function; calling
                         // that would throw.
                         if (prepare) prepare();
                         auto p = HangupController::initWithHanupModel(call);
                         // The page is made the navigation delegate before the push, so it already
                         // holds that role when its own animated push begins.
                         nav->setDelegate(std::static_pointer_cast<platform::NavigationControllerDelegate>(p));
                         nav->pushViewController(p, true);
                         *page = p;
                         sim.advance(1.5);  // the fade and the header's slide are over
                         return true;
                     }};
    // Tidying also works after a failed show: the cell is then empty, lock() gives null and only
    // the resets run. A page that still lives is closed before the manager is reset and the
    // overrides are dropped.
    shot.tidy = [page](phonesim::Simulator& sim) {
        if (auto p = page->lock()) p->close(false);
        HangupCommercialManager::resetForTesting();
        sponsorVisits().reset();
        sponsorPictures().reset();
        sim.advance(1);
    };
    return shot;
}

}  // namespace

void addHangupShots(std::vector<GalleryShot>& shots) {
    // The flag is written as false here and as true in the tutorial and advertisement shots, so
    // the complaint guide belongs to this shot alone, whatever an earlier shot left in the
    // defaults.
    shots.push_back(hangupShot(
        "hangup-first-guide", "After-call page: the complaint guide after the first call", endedCall(95, 0),
        [] { UserDefaultsManager::setBoolValueForKey(false, HangupViewModelGenerator::kSpitGuideKey.name); }));
    shots.push_back(
        hangupShot("hangup-callback-guide", "After-call page: the call-back tutorial", endedCall(95, 0), [] {
            UserDefaultsManager::setBoolValueForKey(true, HangupViewModelGenerator::kSpitGuideKey.name);
            // The index is put back to 0 so that the tutorial does not depend on how far earlier
            // pages moved it.
            UserDefaultsManager::setIntValueForKey(0, FeatureGuideModelGenerator::kGuideIndexKey.name);
        }));
    shots.push_back(hangupShot("hangup-error-4009", "After-call page: a call refused as commercial use (4009)",
                               endedCall(0, 4009), nullptr));
    shots.push_back(hangupShot("hangup-advert", "After-call page: a sponsor's advertisement", endedCall(95, 0), [] {
        UserDefaultsManager::setBoolValueForKey(true, HangupViewModelGenerator::kSpitGuideKey.name);
        // The requested address is ignored and the painted picture is returned for each request.
        // The override is in place before the model is set below, so a fetch started by the model
        // already meets it.
        sponsorPictures().emplace([](const std::string&) { return sponsorPicture(); });
        HangupCommercialModel ad;
        ad.adId = "plain_gallery";
        ad.src = "brand";
        ad.title = "周末鲜果特惠";
        ad.curl = "https://ads.example.com/click";
        ad.material = "https://ads.example.com/fruit.png";
        ad.reserved = R"({"icon":"立即查看"})";
        HangupCommercialManager::instance().setCommercialModel(ad);
        sponsorVisits().emplace([](const std::string&) {});
        // Work queued by setting the model runs now, before hangupShot creates the page.
        platform::pumpUntilIdle();
    }));
}

}  // namespace gallery
