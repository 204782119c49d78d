#pragma once
// Tests only: the gesture client installed for the fake's life, with the routes of the gesture
// editor and the action picker; each answer is a function the test may replace (no page, no
// action, an empty result list, by default).
#include <functional>

#include "app/gesture/GestureClient.h"
#include "app/uikit/testing/ScopedRoute.h"
#include "platform/base/testing/ScopedClient.h"

class FakeGestureClient : public GestureClient {
public:
    using Page = std::shared_ptr<platform::ViewController>;
    std::function<Page()> editor = [] { return Page(); };
    std::function<Page(int32_t personID)> picker = [](int32_t) { return Page(); };
    std::function<void(const std::string& gestureName)> run = [](const std::string&) {};
    std::function<bool()> listEmpty = [] { return true; };

    void runGestureAction(const std::string& gestureName) override { run(gestureName); }
    bool isResultListEmpty() override { return listEmpty(); }

private:
    platform::testing::ScopedClient<GestureClient> installed_{*this};
    ScopedRoute<route::GestureEditor> editorRoute_{[this](const auto&) { return editor(); }};
    ScopedRoute<route::GestureActionPicker> pickerRoute_{[this](const auto& r) { return picker(r.personID); }};
};
