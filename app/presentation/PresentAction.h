#pragma once
// What a tap on a toast does, and which later events concern it. The base may always be
// offered, no event concerns it and a tap does nothing; the kinds override the steps.
#include <cstdint>
#include <memory>

#include "platform/foundation/Value.h"

class PresentToast;

class PresentAction {
public:
    virtual ~PresentAction() = default;
    // Reads the `action` element's dictionary.
    virtual void generateWithDictonary(const platform::Value& /*dictionary*/) {}
    // Whether the action may be offered at all.
    virtual bool meetCondition() const { return true; }
    // Whether the event (a code of PresentEventCodes.h, its info a list or null) concerns it.
    virtual bool meetActionAnd(int /*eventCode*/, const platform::Value& /*info*/) const { return false; }
    // Performs the tap; confirmed when the user already accepted the confirm text.
    virtual void onClickAnd(const std::shared_ptr<PresentToast>& /*toast*/, bool /*confirmed*/) {}
    // Follow-up of an event that concerned it.
    virtual void autoPerformNextActionAnd(int /*eventCode*/, const platform::Value& /*info*/) {}

    // The event after which its toast is closed, when the toast's clear rule has bit 1.
    int32_t cleanAcknowledge = 0;
};
