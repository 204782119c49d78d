/*
 * Hands the page makers two factories, one for the missed-stroke editor and one for the action
 * picker; a page is built only when its factory runs.
 */
#include "app/gesture/pages/GesturePages.h"

#include "app/gesture/GesturePageMakers.h"
#include "app/gesture/pages/GestureActionPickerViewController.h"
#include "app/gesture/pages/GestureEditViewController.h"

void GesturePages::install() {
    GesturePageMakers::setEditorForMissedStroke([] { return GestureEditViewController::initWithGesturePic(); });
    GesturePageMakers::setActionPicker(
        [](int32_t personID) { return GestureActionPickerViewController::initWithPersonID(personID); });
}
