/*
 * Shows an alert view obtained from an installed maker, so this code needs no knowledge of the
 * view's class.
 */
#include "app/uikit/CheckboxAlertViewHandler.h"

#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

namespace {
// Main thread only, as every alert.
CheckboxAlertViewHandler::AlertMaker& maker() {
    static CheckboxAlertViewHandler::AlertMaker m;
    return m;
}
}  // namespace

void CheckboxAlertViewHandler::setAlertMaker(AlertMaker m) { maker() = std::move(m); }

void CheckboxAlertViewHandler::showAlertTitle(const std::string& title, const std::string& key) {
    auto windows = platform::Application::sharedApplication().windows();
    // Calling an empty std::function would throw, so a missing maker is tested before use.
    if (windows.empty() || !maker()) return;
    auto view = maker()(title, key);
    // A maker can decline by returning null.
    if (!view) return;
    windows.front()->addSubview(view);
    windows.front()->bringSubviewToFront(view.get());
}
