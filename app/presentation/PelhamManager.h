#pragma once
// The presentation system's owner as other subsystems reach it: the facade made at
// start-up, to which web pages report the presentation pages they open and load.
#include <functional>
#include <memory>
#include <string>

class PresentationSystem;

class PelhamManager {
public:
    static std::shared_ptr<PresentationSystem> sharedPSInstance();

    // Opens a page by name from the application's fixed registry, pushed on the root
    // navigation controller unless the top page already is one; false for a name the
    // registry lacks. The application installs the launcher (nothing opens before).
    using LocalPageLauncher = std::function<bool(const std::string& name)>;
    static void setLocalPageLauncher(LocalPageLauncher launcher);
    static bool lauchLocalController(const std::string& name);
    // The presentation web page with the address and title, pushed on the active
    // navigation controller; true when a page was opened. Installed by the application.
    using WebPageOpener = std::function<bool(const std::string& url, const std::string& title, bool requestToken)>;
    static void setWebPageOpener(WebPageOpener opener);
    static bool openUrlWebTitleRequestToken(const std::string& url, const std::string& title, bool requestToken);
};
