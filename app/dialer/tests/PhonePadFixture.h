#pragma once
// A fresh device with a mainland-China SIM, the fake clock, the main database and the
// call history set up, a fresh dial-pad model and a record of the dial-pad broadcasts.
// Header-only, for the dial pad's tests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/calllog/tests/CallLogFixture.h"
#include "app/dialer/DialerNotifications.h"
#include "app/dialer/PhonePadModel.h"
#include "app/gesture/testing/FakeGestureClient.h"
#include "app/calling/ui/call/ZVCallActionController.h"
#include "app/calling/ui/call/tests/DialledCalls.h"
#include "app/foundation/settings/AppSettingsModel.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/media/SystemSounds.h"
#include "platform/ui/AlertView.h"

class PhonePadTest : public CallLogTest {
protected:
    void SetUp() override {
        CallLogTest::SetUp();
        PhonePadModel::resetSharedForTesting();
        platform::DialLinks::resetToDefaults();
        dialled_calls::skipFirstCallOffer();
        platform::SystemSounds::clearRecord();
        model_ = PhonePadModel::getSharedPhonePadModel();
        gestures_.run = [](const std::string& name) {
            PhonePadModel::getSharedPhonePadModel()->excuteGestureAction(name);
        };
        gestures_.listEmpty = [] { return PhonePadModel::isResultListEmpty(); };
        for (const char* name :
             {N_DIALER_INPUT_EMPTY, N_DIALER_INPUT_NOT_EMPTY, N_CALL_LOG_LIST_CHANGED, N_REDRAW_PHONE_NUMBER_INPUT_VIEW,
              N_PHONE_PAD_SHOW, N_PHONE_PAD_HIDE, N_PHONE_PAD_LANGUAGE_CHANGED, N_HINT_BUTTON_CLICK})
            platform::NotificationCenter::defaultCenter().addObserver(
                this, name, nullptr, [this](const platform::Notification& n) { posted_.push_back(n); });
    }
    void TearDown() override {
        platform::NotificationCenter::defaultCenter().removeObserver(this);
        model_.reset();
        PhonePadModel::resetSharedForTesting();
        for (auto& alert : platform::AlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
        platform::DialLinks::resetToDefaults();
        CallLogTest::TearDown();
    }

    // The numbers dialled so far and the person of the latest call, as the device sees them.
    static std::vector<std::string> dialled() { return dialled_calls::numbers(); }
    static int32_t calledPerson() { return dialled_calls::lastPerson(); }
    std::vector<std::string> postedNames() const {
        std::vector<std::string> out;
        for (const auto& n : posted_) out.push_back(n.name);
        return out;
    }
    static size_t alertCount() { return platform::AlertView::visibleAlerts().size(); }

    std::shared_ptr<PhonePadModel> model_;
    std::vector<platform::Notification> posted_;
    FakeGestureClient gestures_;
};
