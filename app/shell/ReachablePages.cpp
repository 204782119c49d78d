/*
 * Turns page names into new view controllers and pushes them on the root navigation controller.
 * open asks make for the page; make tries the push registry first, then the feedback pages, then
 * the settings pages, so the registry wins when a name is known to both. names builds the matching
 * list by hand, so a page added to one of the two has to be added to the other.
 */
#include "app/shell/ReachablePages.h"

#include "app/feedback/ui/UMFeedbackController.h"
#include "app/feedback/ui/UMFeedbackFAQController.h"
#include "app/account/ui/centre/AbsHeadView.h"
#include "app/foundation/settings/AppSettingsModel.h"
#include "app/shell/push/LocalPageRegistry.h"
#include "app/settings/ui/DefaultSettingViewController.h"
#include "app/settings/SettingPageModel.h"
#include "app/settings/SettingsCreator.h"
#include "app/uikit/AppContext.h"
#include "platform/ui/NavigationController.h"

namespace {

constexpr const char* kSettings = "DefaultSettingViewController";
// The feedback centre's entry page, as the settings' feedback row opens it.
constexpr const char* kFeedbackFaq = "UMFeedbackFAQController";
// The feedback page, as the notifications open it.
constexpr const char* kFeedback = "UMFeedbackController";

// Null when the creator has no model for the type; make passes that on and open then returns
// false.
std::shared_ptr<platform::ViewController> settingsPage(int type) {
    auto model = SettingsCreator::creator()->modelForPage(type);
    if (!model) return nullptr;
    return DefaultSettingViewController::controllerWithPageModel(model);
}

}  // namespace

std::vector<std::string> ReachablePages::names() {
    std::vector<std::string> out = LocalPageRegistry::names();
    out.push_back(kFeedback);
    out.push_back(kFeedbackFaq);
    out.push_back(kSettings);
    // The range has to match the digits make accepts.
    for (int type = 1; type <= 9; ++type) out.push_back(std::string(kSettings) + ":" + std::to_string(type));
    return out;
}

std::shared_ptr<platform::ViewController> ReachablePages::make(const std::string& name) {
    if (auto page = LocalPageRegistry::make(name)) return page;
    if (name == kFeedback) return std::make_shared<UMFeedbackController>();
    if (name == kFeedbackFaq) return std::make_shared<UMFeedbackFAQController>();
    if (name == kSettings) return settingsPage(kSettingPageMain);
    // Exactly one digit from 1 to 9 may follow the colon: ":3" gives '3' - '0' = 3, while ":0" and
    // ":12" end in null.
    const std::string prefix = std::string(kSettings) + ":";
    if (name.starts_with(prefix) && name.size() == prefix.size() + 1 && name.back() >= '1' && name.back() <= '9')
        return settingsPage(name.back() - '0');
    return nullptr;
}

bool ReachablePages::open(const std::string& name) {
    auto navigation = AppContext::get().navigationController();
    if (!navigation) return false;
    auto page = make(name);
    if (!page) return false;
    navigation->pushViewController(page, true);
    return true;
}
