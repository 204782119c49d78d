/*
 * Extends the alert with a spinner and two ways to close. The factory registers a background
 * notification that dismisses the view without animation, while a button tap runs the alert's own
 * handling first and then tells the delegate, which is held weakly and may be gone.
 */
#include "app/uikit/controls/BlockUserView.h"

#include "app/uikit/AppContext.h"
#include "platform/foundation/Localization.h"
#include "platform/dispatch/Queue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ActivityIndicatorView.h"

BlockUserView::BlockUserView(const std::string& message, std::weak_ptr<BlockUserViewDelegate> delegate)
    : AlertView(message, "\n", {}, platform::L("Cancel"), {}), blockDelegate_(std::move(delegate)) {
    spinner_ = std::make_shared<platform::ActivityIndicatorView>(platform::ActivityIndicatorStyle::Gray);
}

std::shared_ptr<BlockUserView> BlockUserView::initWithMessage(const std::optional<std::string>& message,
                                                              std::weak_ptr<BlockUserViewDelegate> delegate) {
    auto v =
        std::make_shared<BlockUserView>(message ? *message : platform::L("Uploading changes..."), std::move(delegate));
    // Registered here and not in the constructor, as the observer needs the shared_ptr that owns
    // the view.
    platform::NotificationCenter::defaultCenter().addObserver<BlockUserView>(
        v, N_APP_DID_ENTER_BACKGROUND, nullptr, [](BlockUserView& self, const platform::Notification&) {
            // Posted on any thread; the view goes on the main thread.
            auto weak = std::weak_ptr<BlockUserView>(std::static_pointer_cast<BlockUserView>(self.shared_from_this()));
            // Only a weak reference is queued, so a view released before the block runs is left
            // alone.
            platform::Queue::main()->async([weak] {
                if (auto view = weak.lock()) view->dismissWithClickedButtonIndex(0, false);
            });
        });
    return v;
}

void BlockUserView::layoutPanel() {
    AlertView::layoutPanel();
    // The base layout comes first, because the spinner is placed from the frame's height.
    adopt(spinner_);
    spinner_->startAnimating();
    spinner_->setCenter({kWidth / 2, frame().size.height - kButtonHeight - 22});
}

void BlockUserView::buttonTapped(int index) {
    // Holds the view until the method returns, as closing may drop its last other owner and the
    // delegate is still handed *this.
    auto keep = shared_from_this();
    AlertView::buttonTapped(index);
    if (auto d = blockDelegate_.lock()) d->blockUserViewDidCancel(*this);
}
