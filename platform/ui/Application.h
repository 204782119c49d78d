#pragma once
// The application object: status bar and windows. Grows with the pages that need more.
#include <memory>
#include <mutex>
#include <vector>

#include "platform/ui/Geometry.h"

namespace platform {

class Window;

// 0: dark text on a light bar; 1: light text on a dark bar.
enum class StatusBarStyle { Default = 0, LightContent = 1 };

class Application {
public:
    static Application& sharedApplication();

    static constexpr double kStatusBarHeight = 20;
    // (0, 0, screen width, 20), or the zero rectangle while the bar is hidden.
    Rect statusBarFrame() const;
    bool isStatusBarHidden() const;
    void setStatusBarHidden(bool hidden);
    StatusBarStyle statusBarStyle() const;
    void setStatusBarStyle(StatusBarStyle style);

    // Windows made visible, back to front.
    std::vector<std::shared_ptr<Window>> windows() const;
    std::shared_ptr<Window> keyWindow() const;

private:
    Application() = default;
    mutable std::mutex mutex_;
    bool statusBarHidden_ = false;
    StatusBarStyle statusBarStyle_ = StatusBarStyle::Default;
};

}  // namespace platform
