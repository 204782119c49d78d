/*
 * Gives the page its localized "Gesture" title when it is constructed.
 */
#include "app/shell/settings/GestureSettingsViewController.h"

#include "platform/foundation/Localization.h"

GestureSettingsViewController::GestureSettingsViewController() { setHeaderTitle(platform::L("Gesture")); }
