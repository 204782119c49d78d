// The kinds' own configuration keys and hooks.
#include <cmath>

#include "app/presentation/BackgroundImageToast.h"
#include "app/presentation/ExtensionStaticToast.h"
#include "app/presentation/FreecallHangupToast.h"
#include "app/presentation/PelhamText.h"
#include "app/presentation/PresentHistoryManager.h"
#include "app/presentation/ToolbarToast.h"
#include "platform/dispatch/Clock.h"

namespace {

std::optional<std::string> toastKindText(const platform::Value& d, const char* key) {
    if (d[key].isString()) return d[key].stringValue();
    return std::nullopt;
}

}  // namespace

// Runs from onToastCleared() and stamps the moment from which needQuiet() counts the tool bar's
// quiet days.
void ToolbarToast::onCleared() {
    PresentHistoryManager::setLastToolbarPresentTime(static_cast<int32_t>(std::floor(platform::Clock::now())));
}

void ExtensionStaticToast::generateWithDictonary(const platform::Value& d) {
    // The base reads the common attributes; without this call they would all keep their defaults.
    PresentToast::generateWithDictonary(d);
    guidePointId = toastKindText(d, "guidePointId");
    extensionPoint = toastKindText(d, "extensionPoint");
}

void BackgroundImageToast::generateWithDictonary(const platform::Value& d) {
    PresentToast::generateWithDictonary(d);
    auto type = toastKindText(d, "imageType");
    // The comparison is made only when the key is present, so a missing or unknown type gives 0.
    imageType = type && pelham_text::lowercase(*type) == "event" ? 1 : 0;
    // The times are read for event images only; for the other type they are left as they were.
    // They are stored as text, with no check of their form here.
    if (imageType == 1) {
        startTime = toastKindText(d, "startTime");
        endTime = toastKindText(d, "endTime");
    }
}

void FreecallHangupToast::generateWithDictonary(const platform::Value& d) {
    PresentToast::generateWithDictonary(d);
    auto type = toastKindText(d, "type");
    // "strong" in any letter case gives 1; a missing or different value gives 0.
    toastType = type && pelham_text::lowercase(*type) == "strong" ? 1 : 0;
}
