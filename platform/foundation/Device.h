#pragma once
// The simulated phone's own settings: what the phone OS would report about the device.
// Every value is settable on the device side (tests, the simulator); the defaults are
// the reference phone's. Safe to read and set from any thread.
#include <string>
#include <vector>

namespace platform {

struct ScreenProfile {
    double width = 320;   // points
    double height = 568;  // points
    double scale = 2;     // pixels per point
    bool operator==(const ScreenProfile&) const = default;
};

class Device {
public:
    // System version text, "8.4" by default.
    static std::string systemVersion();
    static void setSystemVersion(const std::string& version);
    // Hardware machine name ("iPhone6,2").
    static std::string machineName();
    static void setMachineName(const std::string& name);
    // System name ("iPhone OS").
    static std::string systemName();
    static void setSystemName(const std::string& name);
    // The identifier for the vendor, and the advertising identifier (UUID text; "" when
    // the device offers none).
    static std::string vendorIdentifier();
    static void setVendorIdentifier(const std::string& identifier);
    static std::string advertisingIdentifier();
    static void setAdvertisingIdentifier(const std::string& identifier);
    // Model text ("iPhone").
    static std::string model();
    static void setModel(const std::string& model);
    static ScreenProfile screen();
    static void setScreen(const ScreenProfile& screen);
    // A stable per-device identifier text (36-character UUID form).
    static std::string identifier();
    static void setIdentifier(const std::string& identifier);

    // The device folder; default $DIALER_DEVICE_DIR, else ~/.dialer/device.
    static std::string homeDirectory();
    static void setHomeDirectory(const std::string& path);
    // The application package; default $DIALER_RESOURCES_DIR, else the source tree's resources/.
    static std::string resourcesDirectory();
    static void setResourcesDirectory(const std::string& path);
    // Data files of the application package that the build generates (for example the
    // attribution data); looked in after resourcesDirectory(). Default
    // $DIALER_PACKAGE_DATA_DIR, else the build tree's generated/ folder.
    static std::string packageDataDirectory();
    static void setPackageDataDirectory(const std::string& path);
    // The application's bundle identifier; names the standard user-defaults suite.
    static std::string bundleIdentifier();
    static void setBundleIdentifier(const std::string& identifier);

    // Time zone (an IANA name, "Asia/Shanghai" by default), locale ("zh_CN") and the
    // user's preferred languages, first preferred first (("zh-Hans", "en")).
    static std::string timeZoneName();
    static void setTimeZoneName(const std::string& name);
    static std::string localeIdentifier();
    static void setLocaleIdentifier(const std::string& identifier);
    static std::vector<std::string> preferredLanguages();
    static void setPreferredLanguages(const std::vector<std::string>& languages);

    // Puts every setting back to its default (tests).
    static void resetToDefaults();
};

}  // namespace platform
