/*
 * Shows content views over a dimmed screen and closes them when DIALOG_DISMISS is posted. Showing
 * a dialog fades in a dim layer and the content, then appends the layer to a shared list; closing
 * fades out the oldest layer not already closing and removes it from the list when the fade
 * completes. A single notification observer serves the whole list and is registered as long as the
 * list has entries. The content view is not kept in the list, and closeView() works on the dim
 * layer alone.
 */
#include "app/uikit/media/DialogUtil.h"

#include <algorithm>

#include "app/uikit/ScreenMetrics.h"
#include "platform/dispatch/Queue.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/dispatch/SequenceChecker.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

using platform::View;

namespace {
struct Dialog {
    std::shared_ptr<View> dimLayer;
    // Set when the fade-out starts. The entry stays in the list until the fade ends, so this flag
    // keeps it from being picked twice.
    bool closing = false;
};
// The open dialogs, oldest first; the list owns the dim layers. Main thread only.
std::vector<Dialog>& dialogs() {
    static std::vector<Dialog> list;
    return list;
}
// Its address is the key, not its value, so adding and removing the observer must both use this
// same variable.
const char g_observerKey = 0;  // identifies DialogUtil's registration
bool g_observing = false;
}  // namespace

void DialogUtil::showDialogWithContentViewInRootView(const std::shared_ptr<View>& contentView,
                                                     const std::shared_ptr<View>& rootView) {
    // The check is repeated in the function called below, but it is needed here too because the
    // frame is read first.
    if (!contentView) return;
    platform::Size size = contentView->frame().size;
    // Centres the content at its current size: on a screen 320 wide, a view 200 wide starts at
    // (320 - 200) / 2 = 60.
    platform::Rect frame{(screenWidth() - size.width) / 2, (screenHeight() - size.height) / 2, size.width, size.height};
    showDialogWithContentViewWithFrameInRootView(contentView, frame, rootView);
}

void DialogUtil::showDialogWithContentViewWithFrameInRootView(const std::shared_ptr<View>& contentView,
                                                              const platform::Rect& frame,
                                                              const std::shared_ptr<View>& rootView) {
    platform::checkOnMainThread("DialogUtil::showDialogWithContentViewWithFrameInRootView");
    if (!contentView) return;
    contentView->setAlpha(0);
    auto dim = std::make_shared<View>(platform::Rect{0, 0, screenWidth(), screenHeight()});
    dim->setBackgroundColor(platform::Color::blackColor());
    dim->setAlpha(0);
    std::shared_ptr<View> container = rootView;
    if (!container) {
        // Without a root view the application's first window is used. If there is none, the views
        // get no parent, but the dialog is still listed.
        auto windows = platform::Application::sharedApplication().windows();
        if (!windows.empty()) container = windows.front();
    }
    if (container) {
        // The dim layer goes in first so that it lies beneath the content. Bringing the content to
        // the front also covers a content view that was already in the container.
        container->addSubview(dim);
        container->addSubview(contentView);
        container->bringSubviewToFront(contentView.get());
    }
    contentView->setFrame(frame);
    View::animateWithDuration(kFadeDuration, [&] {
        contentView->setAlpha(1.0);
        dim->setAlpha(kDimAlpha);
    });
    dialogs().push_back({dim, false});
    // One registration however many dialogs are open, so that one DIALOG_DISMISS closes
    // exactly one dialog.
    if (!g_observing) {
        g_observing = true;
        platform::NotificationCenter::defaultCenter().addObserver(&g_observerKey, DIALOG_DISMISS, nullptr,
                                                                  [](const platform::Notification&) {
                                                                      // Views live on the main thread.
                                                                      if (platform::isMainThread())
                                                                          closeView();
                                                                      else
                                                                          platform::runOnMain(closeView);
                                                                  });
    }
}

void DialogUtil::closeView() {
    auto& list = dialogs();
    // The list is in opening order, so the oldest open dialog closes first. With two open, one
    // notice closes the first and a second notice during its fade closes the other.
    auto it = std::find_if(list.begin(), list.end(), [](const Dialog& d) { return !d.closing; });
    if (it == list.end()) return;
    it->closing = true;
    // The completion holds its own pointer to the layer. An iterator could not be kept, because
    // dialogs opened or closed during the fade change the vector.
    std::shared_ptr<View> dim = it->dimLayer;
    View::animateWithDuration(
        kFadeDuration, [&] { dim->setAlpha(0); },
        [dim](bool) {
            dim->removeFromSuperview();
            auto& l = dialogs();
            l.erase(std::remove_if(l.begin(), l.end(), [&](const Dialog& d) { return d.dimLayer == dim; }), l.end());
            // The observer goes away with the last entry. If another dialog was opened during the
            // fade, the list is not empty and the registration carries on for it.
            if (l.empty() && g_observing) {
                g_observing = false;
                platform::NotificationCenter::defaultCenter().removeObserver(&g_observerKey);
            }
        });
}

// Layers that are still fading out are included, since their entries leave the list when the fade
// completes.
std::vector<std::shared_ptr<View>> DialogUtil::openDialogs() {
    std::vector<std::shared_ptr<View>> out;
    for (const auto& d : dialogs()) out.push_back(d.dimLayer);
    return out;
}
