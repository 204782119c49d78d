#pragma once
// A phone for the bonus tests: the application's window and navigation on a temporary
// device with a fake clock in Beijing's winter of 2023 (the device itself in New York),
// claims answered by a scripted runner on the main thread.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/rewards/ui/bonus/TaskBonusManager.h"
#include "app/rewards/ui/bonus/testing/ScopedTaskBonusRunner.h"
#include "app/foundation/UserDefaultsManager.h"
#include "app/account/ui/alerts/CheckboxAlertView.h"
#include "app/uikit/tests/FunctionUtilityWiringFixture.h"
#include "platform/dispatch/Pump.h"
#include "platform/dispatch/Queue.h"
#include "platform/foundation/Device.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Label.h"

class BonusTest : public FunctionUtilityWiringFixture {
protected:
    // 2023-11-14 22:13:20 UTC, 2023-11-15 06:13:20 in Beijing.
    static constexpr double kNow = 1'700'000'000.0;

    void SetUp() override {
        FunctionUtilityWiringFixture::SetUp();
        clock = std::make_shared<platform::FakeClock>(kNow);
        platform::Clock::install(clock);
        platform::Device::setTimeZoneName("America/New_York");
        UserDefaultsManager::setBoolValueForKey(true, "ZUVI_USER_HAS_LOGIN");
        UserDefaultsManager::setBoolValueForKey(true, "IS_VOIP_ON");
        runner_.emplace([this](int task, CalderFeatureExecutor::TaskBonusSuccess ok,
                               CalderFeatureExecutor::TaskBonusFailure failed) {
            platform::runOnMain([this, task, ok, failed] {
                claims.push_back(task);
                if (code == 2000) {
                    if (ok) ok(bonus, info);
                } else if (failed) {
                    failed(code, info);
                }
            });
        });
    }
    void TearDown() override {
        takeAlerts();
        takeCheckboxAlerts();
        runner_.reset();
        platform::Device::setTimeZoneName("Asia/Shanghai");
        FunctionUtilityWiringFixture::TearDown();
    }

    // The titles of the alerts on screen (with their button count), then closes them.
    static std::vector<std::string> takeAlerts() {
        EXPECT_TRUE(platform::pumpUntilIdle());
        std::vector<std::string> titles;
        for (const auto& alert : platform::AlertView::visibleAlerts()) {
            titles.push_back(alert->title() + "#" + std::to_string(alert->numberOfButtons()));
            alert->dismissWithClickedButtonIndex(0, false);
        }
        EXPECT_TRUE(platform::pumpUntilIdle());
        return titles;
    }
    // The check-box alerts on the window ("title|key"), then closes them.
    std::vector<std::string> takeCheckboxAlerts() const {
        std::vector<std::string> out;
        const auto views = window_->subviews();  // closing changes the window's list
        for (const auto& v : views)
            if (auto alert = std::dynamic_pointer_cast<CheckboxAlertView>(v)) {
                out.push_back(alert->titleLabel()->text() + "|" + alert->key());
                alert->removeFromSuperview();
            }
        return out;
    }
    // The texts of the toasts on the window.
    std::vector<std::string> toasts() const {
        std::vector<std::string> out;
        for (const auto& v : window_->subviews())
            if (v->className() == "ToastView")
                for (const auto& sub : v->subviews())
                    if (auto label = std::dynamic_pointer_cast<platform::Label>(sub)) out.push_back(label->text());
        return out;
    }

    std::shared_ptr<platform::FakeClock> clock;
    // What the server answers: 2000 succeeds with the bonus, any other code fails.
    int code = 2000;
    int bonus = 0;
    TaskBonusResultInfo info;
    std::vector<int> claims;
    std::optional<ScopedTaskBonusRunner> runner_;
};
