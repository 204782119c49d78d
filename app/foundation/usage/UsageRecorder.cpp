/*
 * Keeps the process-wide assistant and processor behind one mutex and passes recording, sending
 * and strategy updates on to the processor. The processor is made on first use and kept until
 * reset. Callers get shared pointers, so an object they already hold outlives a reset.
 */
#include "app/foundation/usage/UsageRecorder.h"

#include <cmath>
#include "platform/base/Mutex.h"

#include "app/foundation/usage/UsageProcessor.h"
#include "app/foundation/usage/UsageSettings.h"
#include "app/foundation/usage/UsageStrategyController.h"

namespace {
platform::Mutex g_recorderMutex;
std::shared_ptr<UsageAssist> g_assist GUARDED_BY(g_recorderMutex);
std::shared_ptr<UsageProcessor> g_processor GUARDED_BY(g_recorderMutex);
}  // namespace

void UsageRecorder::initialize(std::shared_ptr<UsageAbsUsageAssist> assist) {
    auto wrapper = std::make_shared<UsageAssist>(std::move(assist));
    platform::MutexLock lock(g_recorderMutex);
    g_assist = std::move(wrapper);
}

std::shared_ptr<UsageAssist> UsageRecorder::sAssist() {
    platform::MutexLock lock(g_recorderMutex);
    return g_assist;
}

std::shared_ptr<UsageProcessor> UsageRecorder::getProcessor() {
    platform::MutexLock lock(g_recorderMutex);
    // Checking and creating under one lock keeps two racing first calls from making two
    // processors.
    if (!g_processor) g_processor = std::make_shared<UsageProcessor>();
    return g_processor;
}

void UsageRecorder::record(const std::string& type, const std::string& path,
                           const std::optional<platform::Value::Dictionary>& values) {
    UsageRecord record;
    record.type = type;
    record.path = path;
    record.values = values.value_or(platform::Value::Dictionary{});
    // Set after the caller's values, so a "timestamp" among them is overwritten. The floor drops
    // the fraction: 1700000001000.7 becomes 1700000001000.
    record.values["timestamp"] = std::floor(UsageSettings::getCurrentTime());
    getProcessor()->saveRecord(std::move(record));
}

void UsageRecorder::send() { getProcessor()->sendData(); }

void UsageRecorder::updateStrategyFile(const std::string& path) { getProcessor()->updateStrategy(path); }

void UsageRecorder::reset() {
    std::shared_ptr<UsageProcessor> old;
    {
        platform::MutexLock lock(g_recorderMutex);
        old = std::move(g_processor);
        g_assist.reset();
    }
    // By now the global is empty and the lock released, so a concurrent getProcessor makes a new
    // processor instead of returning the retired one.
    if (old) old->retire();
    UsageAssist::resetSlot();
    UsageStrategyController::reset();
}
