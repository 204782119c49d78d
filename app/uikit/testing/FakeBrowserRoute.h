#pragma once
// Tests only: the in-app browser's route for the object's life; the page is a function the
// test may replace (a plain page, by default). Every route asked for is recorded in `made`.
#include <functional>
#include <memory>

#include "app/uikit/testing/ScopedRoute.h"
#include "platform/ui/ViewController.h"

class FakeBrowserRoute : public ScopedRoute<route::Browser> {
public:
    std::function<std::shared_ptr<platform::ViewController>(const route::Browser&)> page = [](const route::Browser&) {
        return std::make_shared<platform::ViewController>();
    };

    FakeBrowserRoute() : ScopedRoute<route::Browser>([this](const route::Browser& r) { return page(r); }) {}
};
