/*
 * Gives the page its localized "Feedback" title when it is constructed.
 */
#include "app/shell/settings/UMFeedbackFAQController.h"

#include "platform/foundation/Localization.h"

UMFeedbackFAQController::UMFeedbackFAQController() { setHeaderTitle(platform::L("Feedback")); }
