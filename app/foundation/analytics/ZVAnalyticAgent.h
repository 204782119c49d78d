/*
 * Declares the abstract interface through which callers report page views, events and timed events
 * without depending on the service behind it. It holds no state. A timing can be reported in three
 * ways: as a begin and end pair, as a duration the caller has already measured, or as a block that
 * the agent measures. Each way comes in a plain form, one with a label and one with attributes.
 */
#pragma once
// What every analytics agent answers. Page names, event ids and labels are texts;
// attributes are dictionaries; seconds are whole seconds, durations milliseconds. An
// action block reports whether what it timed should be logged.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/foundation/Value.h"

class ZVAnalyticAgent {
public:
    using Attributes = platform::Value::Dictionary;
    using ActionBlock = std::function<bool()>;

    // Lets an agent be destroyed through a pointer to this interface.
    virtual ~ZVAnalyticAgent() = default;
    virtual void start() = 0;
    virtual void saveStatus() = 0;
    virtual void beginLogPageView(const std::string& page) = 0;
    virtual void endLogPageView(const std::string& page) = 0;
    virtual void logPageViewSeconds(const std::string& page, int32_t seconds) = 0;
    virtual void logEvent(const std::string& eventId) = 0;
    virtual void logEventLabel(const std::string& eventId, const std::string& label) = 0;
    virtual void logEventAttributes(const std::string& eventId, const Attributes& attributes) = 0;
    virtual void beginLogEventDuration(const std::string& eventId) = 0;
    virtual void endLogEventDuration(const std::string& eventId) = 0;
    // The label belongs to the timing's identity here, so the end has to repeat the one given at
    // the begin.
    virtual void beginLogEventDurationLabel(const std::string& eventId, const std::string& label) = 0;
    virtual void endLogEventDurationLabel(const std::string& eventId, const std::string& label) = 0;
    // The attributes are given at the begin only. The end names just the event id, so two
    // overlapping timings of one id cannot be told apart.
    virtual void beginLogEventDurationAttributesAttributes(const std::string& eventId,
                                                           const Attributes& attributes) = 0;
    virtual void endLogEventDurationAttributes(const std::string& eventId) = 0;
    virtual void logEventDurationDurations(const std::string& eventId, int32_t durations) = 0;
    virtual void logEventDurationLabelDurations(const std::string& eventId, const std::string& label,
                                                int32_t durations) = 0;
    virtual void logEventDurationAttributesDurations(const std::string& eventId, const Attributes& attributes,
                                                     int32_t durations) = 0;
    virtual void logEventDurationActionBlock(const std::string& eventId, const ActionBlock& block) = 0;
    virtual void logEventDurationLabelActionBlock(const std::string& eventId, const std::string& label,
                                                  const ActionBlock& block) = 0;
    virtual void logEventDurationAttributesActionBlock(const std::string& eventId, const Attributes& attributes,
                                                       const ActionBlock& block) = 0;
};
