/*
 * Gives the page its localized "DialAssistant" title when it is constructed.
 */
#include "app/shell/settings/SmartDailViewController.h"

#include "platform/foundation/Localization.h"

SmartDailViewController::SmartDailViewController() { setHeaderTitle(platform::L("DialAssistant")); }
