#pragma once
// Finding and tapping what shows on the screen, for tests of screens: views of the visible
// windows in drawing order, hidden ones (and what they hold) left out.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/EventInjector.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace platform::screentest {

// The `index`th showing view whose class is `className` ("" for any) and whose content words
// hold `content`; nothing when there are fewer.
inline std::shared_ptr<View> findView(const std::string& className, const std::string& content, size_t index = 0) {
    std::vector<std::shared_ptr<View>> found;
    std::function<void(const std::shared_ptr<View>&)> walk = [&](const std::shared_ptr<View>& view) {
        if (view->isHidden()) return;
        if ((className.empty() || view->className() == className) &&
            view->describeContent().find(content) != std::string::npos)
            found.push_back(view);
        for (const auto& child : view->subviews()) walk(child);
    };
    for (const auto& window : Window::visibleWindows()) walk(window);
    return index < found.size() ? found[index] : nullptr;
}

inline size_t countViews(const std::string& className) {
    size_t n = 0;
    while (findView(className, "", n)) ++n;
    return n;
}

// Taps the centre of that view and lets a second of the fake clock pass; false when it
// does not show.
inline bool tapView(const std::string& className, const std::string& content, size_t index = 0) {
    auto view = findView(className, content, index);
    if (!view || !view->window()) return false;
    EventInjector::tap(
        view->window()->convertPointToScreen(view->convertPointToView(view->bounds().center(), nullptr)));
    EventInjector::advanceClock(1);
    return true;
}

}  // namespace platform::screentest
