/*
 * Keeps one process-wide slot for the function that builds the group selector page, so callers can
 * open it without knowing its class. While the slot is empty make gives null, which a caller has
 * to check before pushing.
 */
#include "app/contactinfo/screens/GroupSelectorMaker.h"

#include "platform/base/HookSlot.h"

namespace {

platform::HookSlot<GroupSelectorMaker::Page(int32_t, std::shared_ptr<GroupSelectorDelegate>, GroupSelectorMaker::Rows)>
    gGroupSelectorMaker;

}  // namespace

void GroupSelectorMaker::setMaker(Maker maker) { gGroupSelectorMaker.set(std::move(maker)); }

GroupSelectorMaker::Page GroupSelectorMaker::make(int32_t personId, std::shared_ptr<GroupSelectorDelegate> delegate,
                                                  Rows rows) {
    auto make = gGroupSelectorMaker.get();
    return make ? make(personId, std::move(delegate), std::move(rows)) : nullptr;
}

void GroupSelectorMaker::resetForTesting() { gGroupSelectorMaker.reset(); }
