#pragma once
// The screen gallery: every page and list row of the application in its main states
// (empty, filled, searching, editing, an alert up), drawn on the simulator's sample phone at
// each screen size into a folder of PNG files with an index page, and reviewed
// (ScreenReview, plus every skin lookup that missed). The phone's clock starts at one fixed
// moment, so that a run draws the same pictures as the last. Main thread.
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Device.h"
#include "platform/ui/Geometry.h"
#include "tools/screenreview/ScreenReview.h"

namespace phonesim {
class Simulator;
}

namespace gallery {

// The review every shot goes through.
using screenreview::Finding;
using screenreview::ScreenReview;

// One picture of the gallery: a page in one state, reached from the application as
// launched on the sample phone (or an empty one).
struct GalleryShot {
    std::string name;          // file name without ".png": "dialer-calllog"
    std::string title;         // what the index page says
    bool emptyPhone = false;   // no contacts and no calls instead of the sample
    bool largeScreen = false;  // also drawn on the 414 x 736 screen (a band of its own)
    // Brings the application into the state; false with the reason when it cannot.
    std::function<bool(phonesim::Simulator&, std::string* error)> show;
    // Puts away what the state left up (an alert's handler holds itself until answered).
    std::function<void(phonesim::Simulator&)> tidy = {};
    // A page holding the longest texts a person stores (LongTexts): a name may end in an
    // ellipsis there, but no text may lose characters without one.
    bool longText = false;
};

// The longest texts of a realistic address book, for the long-text shots.
struct LongTexts {
    static constexpr const char* kName =
        "安徽省合肥市蜀山区科学大道创新产业园区物业服务中心前台值班室";  // 30 characters
    static constexpr const char* kNumber = "01088886666123456789";       // 20 digits, the name's first number
    static constexpr const char* kSecondNumber = "13600136000";
    static constexpr const char* kUnknownNumber = "02188886666123456789";  // of no contact
    static constexpr const char* kGroup = "北京大学二〇一二级计算机科学与技术系同学会";
    // Writes them into a copy of the sample phone's folder before the application starts:
    // the first sample contact (a favourite) takes the name and the number before its own,
    // joins the group, and has the phone's busiest and newest calls (the last half an hour
    // before `now`); a missed call from the unknown number comes before it.
    static bool write(const std::string& folder, double now, std::string* error);
    // The shot on the long-text phone, drawn on every screen.
    static GalleryShot onLongPhone(GalleryShot shot);
};

struct ShotResult {
    std::string screen;  // "320x568"
    std::string shot;
    std::string file;  // relative to the output folder; empty when not drawn
    std::string error;
    std::vector<Finding> findings;
};

struct GalleryOptions {
    std::string outputDirectory = "gallery";
    std::vector<platform::ScreenProfile> screens;  // empty: 320x568, 375x667 (and 414x736)
    std::string only;                              // draw only the shots whose name contains this
    // Processes drawing side by side (each shot launches the application on its own, so
    // they share nothing); 0: one for each core this process may use, at most two.
    int workers = 0;
};

class Gallery {
public:
    // Every shot, in the order of the index page.
    static std::vector<GalleryShot> shots();
    // Draws and reviews the shots; writes the PNG files, index.html and findings.txt.
    static std::vector<ShotResult> run(const GalleryOptions& options, std::ostream& log);
    static void writeIndex(const std::string& path, const std::vector<ShotResult>& results);

    // Helpers for the shots.
    // Taps the front-most visible view whose view-tree content or class is `what`.
    static bool tapView(const std::string& what, std::string* error);
    static bool tapPoint(double x, double y);
    // The screen point at the centre of the front-most visible view whose content or class
    // is `what`.
    static std::optional<platform::Point> centreOf(const std::string& what);
    // Whether a visible view shows that content.
    static bool shows(const std::string& content);
};

// The shots of each area, in tools/gallery/shots/.
void addDialerShots(std::vector<GalleryShot>& shots);
void addShellShots(std::vector<GalleryShot>& shots);
void addKitShots(std::vector<GalleryShot>& shots);
void addTabShots(std::vector<GalleryShot>& shots);
void addContactInfoShots(std::vector<GalleryShot>& shots);
void addContactScreensShots(std::vector<GalleryShot>& shots);
void addAccountShots(std::vector<GalleryShot>& shots);
void addPersonalCentreShots(std::vector<GalleryShot>& shots);
void addGestureShots(std::vector<GalleryShot>& shots);
void addGesturePagesShots(std::vector<GalleryShot>& shots);
void addCallingShots(std::vector<GalleryShot>& shots);
void addCallingControlsShots(std::vector<GalleryShot>& shots);
void addFeedbackShots(std::vector<GalleryShot>& shots);
void addLongPressShots(std::vector<GalleryShot>& shots);
void addTableEditingShots(std::vector<GalleryShot>& shots);
void addLocalServicesShots(std::vector<GalleryShot>& shots);
void addLocalServicesTabShots(std::vector<GalleryShot>& shots);
void addCategoryPageShots(std::vector<GalleryShot>& shots);
void addServiceAccountShots(std::vector<GalleryShot>& shots);
void addContactListShots(std::vector<GalleryShot>& shots);
void addContactPickerShots(std::vector<GalleryShot>& shots);
void addAllContactsShots(std::vector<GalleryShot>& shots);
void addSharingShots(std::vector<GalleryShot>& shots);
void addSkinShots(std::vector<GalleryShot>& shots);
void addPresentationShots(std::vector<GalleryShot>& shots);
void addFreeCallPopupShots(std::vector<GalleryShot>& shots);
void addFreeCallSettingsShots(std::vector<GalleryShot>& shots);
void addHangupShots(std::vector<GalleryShot>& shots);
void addScannerShots(std::vector<GalleryShot>& shots);
void addCallScreenShots(std::vector<GalleryShot>& shots);
void addBonusShots(std::vector<GalleryShot>& shots);
void addServiceAccountPageShots(std::vector<GalleryShot>& shots);
void addWalletShots(std::vector<GalleryShot>& shots);
void addContactTabShots(std::vector<GalleryShot>& shots);
void addGroupSelectorShots(std::vector<GalleryShot>& shots);
void addProductUsersShots(std::vector<GalleryShot>& shots);
void addDialAssistantShots(std::vector<GalleryShot>& shots);
// Long-text variants of shots added before them (last in the list).
void addLongTextShots(std::vector<GalleryShot>& shots);

}  // namespace gallery
