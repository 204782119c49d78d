#include "platform/ui/Application.h"

#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace platform {

Application& Application::sharedApplication() {
    static Application app;
    return app;
}

Rect Application::statusBarFrame() const {
    if (isStatusBarHidden()) return {};
    return {0, 0, Screen::mainScreen().bounds().size.width, kStatusBarHeight};
}

bool Application::isStatusBarHidden() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return statusBarHidden_;
}

void Application::setStatusBarHidden(bool hidden) {
    std::lock_guard<std::mutex> lock(mutex_);
    statusBarHidden_ = hidden;
}

StatusBarStyle Application::statusBarStyle() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return statusBarStyle_;
}

void Application::setStatusBarStyle(StatusBarStyle style) {
    std::lock_guard<std::mutex> lock(mutex_);
    statusBarStyle_ = style;
}

std::vector<std::shared_ptr<Window>> Application::windows() const { return Window::visibleWindows(); }
std::shared_ptr<Window> Application::keyWindow() const { return Window::keyWindow(); }

}  // namespace platform
