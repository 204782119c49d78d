#pragma once
// Shows a custom view as a modal dialog: it fades in over a full-screen black layer that
// dims what lies below. A dialog's content view closes itself (fades and removes itself)
// and then posts DIALOG_DISMISS; each such notification fades out and removes the oldest
// dim layer. Main thread only.
#include <memory>
#include <vector>

#include "platform/ui/Geometry.h"

namespace platform {
class View;
}

// Posted by a dialog's content view once it has closed itself; no payload, no sender.
inline constexpr const char* DIALOG_DISMISS = "DIALOG_DISMISS";

class DialogUtil {
public:
    // Centred on the main screen at the content view's current size.
    static void showDialogWithContentViewInRootView(const std::shared_ptr<platform::View>& contentView,
                                                    const std::shared_ptr<platform::View>& rootView);
    // rootView nullptr: the application's first window.
    static void showDialogWithContentViewWithFrameInRootView(const std::shared_ptr<platform::View>& contentView,
                                                             const platform::Rect& frame,
                                                             const std::shared_ptr<platform::View>& rootView);
    // Fades out and removes the oldest dim layer not already closing.
    static void closeView();

    // The dim layers of the open dialogs, oldest first.
    static std::vector<std::shared_ptr<platform::View>> openDialogs();
    static constexpr double kFadeDuration = 0.3;
    static constexpr double kDimAlpha = 0.7;
};
