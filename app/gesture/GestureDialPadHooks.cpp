/*
 * Two slots, filled through the setters, connect the gesture layer to the dial pad. Each call
 * looks its slot up afresh, so a hook filled later takes effect without the callers being told.
 */
#include "app/gesture/GestureDialPadHooks.h"

#include "platform/base/HookSlot.h"

namespace {

platform::HookSlot<void(const std::string&)> gActionRunner;
platform::HookSlot<bool()> gListEmpty;

}  // namespace

void GestureDialPadHooks::setActionRunner(ActionRunner runner) { gActionRunner.set(std::move(runner)); }
void GestureDialPadHooks::setResultListEmptyQuery(ListQuery query) { gListEmpty.set(std::move(query)); }

void GestureDialPadHooks::excuteGestureAction(const std::string& gestureName) {
    if (auto run = gActionRunner.get()) run(gestureName);
}

bool GestureDialPadHooks::isResultListEmpty() {
    auto query = gListEmpty.get();
    // An unfilled slot answers true, the same as an empty list.
    return query ? query() : true;
}

void GestureDialPadHooks::resetForTesting() {
    gActionRunner.reset();
    gListEmpty.reset();
}
