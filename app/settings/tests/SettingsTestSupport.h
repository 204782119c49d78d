#pragma once
// A fresh device folder over the application package, a fake clock, a shared settings
// record made anew, and a window whose root is a navigation controller. Alerts and the
// keyboard are put back afterwards.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/foundation/settings/AppSettingsModel.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/dispatch/Clock.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/testing/TempDevice.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ButtonPanel.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Responder.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

class SettingsTest : public TempDeviceTest {
protected:
    void SetUp() override {
        TempDeviceTest::SetUp();
        clock = std::make_shared<platform::FakeClock>();
        platform::Clock::install(clock);
        AppSettingsModel::resetForTesting();
        ZVDialerResourceManager::resetSharedManager();
        settings = AppSettingsModel::appSettings();
        window = std::make_shared<platform::Window>(platform::Screen::mainScreen().bounds());
        window->makeKeyAndVisible();
    }
    void TearDown() override {
        // Alerts left up are closed as by a button, so their handlers let go.
        while (auto alert = frontAlert()) alert->dismissWithClickedButtonIndex(0, false);
        platform::EventInjector::advanceClock(60);
        platform::ButtonPanel::dismissAllWithoutCallbacks();
        if (auto f = platform::Responder::currentFirstResponder()) f->resignFirstResponder();
        platform::Keyboard::shared().reset();
        window->setRootViewController(nullptr);
        window.reset();
        settings.reset();
        AppSettingsModel::resetForTesting();
        ZVDialerResourceManager::resetSharedManager();
        platform::Clock::install(nullptr);
        TempDeviceTest::TearDown();
    }

    // A navigation controller over the page, shown in the window.
    std::shared_ptr<platform::NavigationController> show(const std::shared_ptr<platform::ViewController>& root) {
        auto navigation = std::make_shared<platform::NavigationController>(root);
        window->setRootViewController(navigation);
        settle();
        return navigation;
    }
    // Lets running transitions end.
    static void settle() { platform::EventInjector::advanceClock(1); }

    // The value saved in the settings file under the key (null when absent).
    static platform::Value savedSetting(const std::string& key) {
        auto saved = platform::PropertyList::readFile(AppSettingsModel::getAppSettingsDataFileName());
        if (!saved || !saved->isDictionary()) return {};
        const auto& d = saved->dictionaryValue();
        auto it = d.find(key);
        return it == d.end() ? platform::Value() : it->second;
    }

    static std::shared_ptr<platform::AlertView> frontAlert() {
        auto all = platform::AlertView::visibleAlerts();
        return all.empty() ? nullptr : all.back();
    }

    std::shared_ptr<platform::FakeClock> clock;
    std::shared_ptr<AppSettingsModel> settings;
    std::shared_ptr<platform::Window> window;
};
