/*
 * Keeps four replaceable hooks, each in a function-local static that its accessor returns by
 * reference, so callers invoke and replace a hook through the same accessor. A static takes its
 * default on first use, and resetting assigns from the same default functions, so both paths give
 * the same behaviour.
 */
#include "app/settings/ui/SettingsPageMakers.h"

#include "app/feedback/ui/UMFeedbackFAQController.h"
#include "app/gesture/ui/pages/GestureSettingsViewController.h"
#include "app/uikit/FunctionUtility.h"

namespace {

SettingsPageMakers::Maker defaultGesture() {
    return [] { return std::make_shared<GestureSettingsViewController>(); };
}
// The dialling assistant lives above the settings pages: the launch sets its maker.
SettingsPageMakers::Maker defaultDialAssistant() {
    // A callable that returns null, not an empty std::function, so calling it before the launch
    // sets it is valid.
    return [] { return std::shared_ptr<platform::ViewController>(); };
}
SettingsPageMakers::Maker defaultFeedback() {
    return [] { return std::make_shared<UMFeedbackFAQController>(); };
}
std::function<bool()> defaultAccessCheck() {
    return [] { return FunctionUtility::judgeContactAccessFail(); };
}

}  // namespace

SettingsPageMakers::Maker& SettingsPageMakers::gestureSettings() {
    static Maker maker = defaultGesture();
    return maker;
}

SettingsPageMakers::Maker& SettingsPageMakers::dialAssistant() {
    static Maker maker = defaultDialAssistant();
    return maker;
}

SettingsPageMakers::Maker& SettingsPageMakers::feedback() {
    static Maker maker = defaultFeedback();
    return maker;
}

std::function<bool()>& SettingsPageMakers::contactAccessRefused() {
    static std::function<bool()> check = defaultAccessCheck();
    return check;
}

// Assigns through the accessors' references, so a reference taken earlier sees the defaults too.
void SettingsPageMakers::resetToDefaults() {
    gestureSettings() = defaultGesture();
    dialAssistant() = defaultDialAssistant();
    feedback() = defaultFeedback();
    contactAccessRefused() = defaultAccessCheck();
}
