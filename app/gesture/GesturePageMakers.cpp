/*
 * Two slots hold the functions that build gesture pages, so callers can open a page without
 * including its class. Each request runs the maker again, and the page it returns is handed on
 * unchanged.
 */
#include "app/gesture/GesturePageMakers.h"

#include "platform/base/HookSlot.h"

namespace {

platform::HookSlot<GesturePageMakers::Page()> gEditor;
platform::HookSlot<GesturePageMakers::Page(int32_t)> gPicker;

}  // namespace

void GesturePageMakers::setEditorForMissedStroke(std::function<Page()> maker) { gEditor.set(std::move(maker)); }
void GesturePageMakers::setActionPicker(std::function<Page(int32_t)> maker) { gPicker.set(std::move(maker)); }

GesturePageMakers::Page GesturePageMakers::editorForMissedStroke() {
    auto make = gEditor.get();
    // Callers must check for null before showing the page.
    return make ? make() : nullptr;
}

GesturePageMakers::Page GesturePageMakers::actionPicker(int32_t personID) {
    auto make = gPicker.get();
    return make ? make(personID) : nullptr;
}

void GesturePageMakers::resetForTesting() {
    gEditor.reset();
    gPicker.reset();
}
