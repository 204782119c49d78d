/*
 * Registers two factories with GesturePageMakers, so that code knowing only that class can create
 * the editor and the action picker on demand.
 */
#include "app/gesturepages/GesturePages.h"

#include "app/gesture/GesturePageMakers.h"
#include "app/gesturepages/GestureActionPickerViewController.h"
#include "app/gesturepages/GestureEditViewController.h"

void GesturePages::install() {
    GesturePageMakers::setEditorForMissedStroke([] { return GestureEditViewController::initWithGesturePic(); });
    GesturePageMakers::setActionPicker(
        [](int32_t personID) { return GestureActionPickerViewController::initWithPersonID(personID); });
}
