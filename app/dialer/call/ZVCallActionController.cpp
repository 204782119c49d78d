/*
 * Accepts calls to place, as a record or a bare number, and notes each one with its number, person
 * id and whether a gesture made it. The bare-number and callback forms both end in the plain
 * makeCall. The call source is kept apart from this, under its own mutex, and is not tied to a
 * particular call.
 */
#include "app/dialer/call/ZVCallActionController.h"

#include <vector>

#include "app/calllog/CallLogDataModel.h"
#include "platform/base/Mutex.h"

namespace {
platform::Mutex gSourceMutex;
std::string gCurrentSource GUARDED_BY(gSourceMutex);
}  // namespace

ZVCallActionController* ZVCallActionController::controller() {
    static ZVCallActionController* shared = new ZVCallActionController();
    return shared;
}

void ZVCallActionController::logCallFromSource(const std::string& source) {
    platform::MutexLock lock(gSourceMutex);
    gCurrentSource = source;
}

std::string ZVCallActionController::currentCallSource() {
    platform::MutexLock lock(gSourceMutex);
    return gCurrentSource;
}

// Hands out the live list, not a copy, so a caller can also clear it.
std::vector<ZVCallActionController::Placed>& ZVCallActionController::placedForTesting() {
    static std::vector<Placed> placed;
    return placed;
}

void ZVCallActionController::makeCall(const std::shared_ptr<CallLogDataModel>& record) {
    if (!record) return;
    // A record without a number is still noted, with an empty string; only a null record is
    // dropped.
    placedForTesting().push_back({record->number.value_or(""), record->personID, false});
}

void ZVCallActionController::makeGestureCall(const std::shared_ptr<CallLogDataModel>& record) {
    if (!record) return;
    placedForTesting().push_back({record->number.value_or(""), record->personID, true});
}

void ZVCallActionController::makeCall(const std::shared_ptr<CallLogDataModel>& record, std::function<void()> appear,
                                      std::function<void()> disappear) {
    // The callbacks are stored before the record is looked at, so even a null record replaces the
    // earlier pair.
    willAppearPopupSheet_ = std::move(appear);
    willDisappearPopupSheet_ = std::move(disappear);
    makeCall(record);
}

void ZVCallActionController::makeCallWithNumber(const std::string& number) {
    if (number.empty()) return;
    auto record = std::make_shared<CallLogDataModel>();
    record->number = number;
    controller()->makeCall(record);
}

void ZVCallActionController::releasePopupSheetBlock() {
    willAppearPopupSheet_ = nullptr;
    willDisappearPopupSheet_ = nullptr;
}
