/*
 * Turns alert callbacks into block calls, with one handler for each alert. The showing operations
 * all end in the seven-argument showAlertView, which makes a handler and calls show. From then on
 * the handler owns itself through self_, until the first callback runs the matching block and
 * calls release. Release also clears the delegate, so a dismissal after a tap does not run a block
 * again.
 */
#include "app/uikit/DefaultUIAlertViewHandler.h"

#include <cstdlib>

#include "platform/foundation/Device.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/UIScheduler.h"

using platform::AlertView;

DefaultUIAlertViewHandler::DefaultUIAlertViewHandler(Text title, Text message, Text cancelTitle, Text okTitle,
                                                     Block actionBlock, Block cancelBlock, double dismissIn)
    : title_(std::move(title)),
      message_(std::move(message)),
      cancelTitle_(std::move(cancelTitle)),
      okTitle_(std::move(okTitle)),
      dismissIn_(dismissIn),
      actionBlock_(std::move(actionBlock)),
      cancelBlock_(std::move(cancelBlock)) {}

DefaultUIAlertViewHandler::~DefaultUIAlertViewHandler() = default;

// strtof stops at the second dot: "7.1.2" reads as 7.1, and "6.0.1" reads as 6.0 and so does not
// count as above 6.0. Text that starts with no number reads as 0.
float DefaultUIAlertViewHandler::systemVersionValue() {
    std::string v = platform::Device::systemVersion();
    return std::strtof(v.c_str(), nullptr);
}

void DefaultUIAlertViewHandler::show() {
    std::string ok = okTitle_ ? *okTitle_ : platform::L("Ok");
    std::optional<std::string> cancelButton;
    std::vector<std::string> others;
    // A missing OK block decides first: a cancel title given along with it is ignored, and so is
    // its button.
    if (!actionBlock_) {
        cancelButton = ok;  // a: the OK title is the cancel button
    } else if (!cancelTitle_) {
        others.push_back(ok);  // b: one ordinary button, no cancel index
    } else {
        cancelButton = *cancelTitle_;  // c: Cancel, then OK
        others.push_back(ok);
    }
    auto alert =
        std::make_shared<AlertView>(title_.value_or(""), message_.value_or(""), weak_from_this(), cancelButton, others);
    // The caller's pointer usually ends right after show, and the alert gets only a weak one. This
    // reference to itself keeps the handler alive and has to be undone in release, or it would
    // never be freed.
    self_ = shared_from_this();
    alert->show();
    if (dismissIn_ > 0) {
        // The scheduled call holds both handler and alert until it fires, even if the user closes
        // the alert earlier. By then the delegate is cleared, so the late close runs no block.
        auto handler = self_;
        platform::UIScheduler::shared().schedule(dismissIn_,
                                                 [handler, alert] { handler->dismissAutomatically(alert); });
    }
}

void DefaultUIAlertViewHandler::dismissAutomatically(const std::shared_ptr<AlertView>& alert) {
    // Button 0 is Cancel when there are two buttons. When the only button is an ordinary one,
    // button 0 is that one, and closing this way does not run its OK block.
    if (alert) alert->dismissWithClickedButtonIndex(0, true);
}

void DefaultUIAlertViewHandler::release(AlertView& alert) {
    alert.setDelegate({});
    // Moving empties self_ and leaves the last reference in a local, which goes when the method
    // returns. The callbacks hold a pointer of their own, so the members stay valid until they are
    // done.
    auto keep = std::move(self_);  // this may go when the caller's copy goes
}

void DefaultUIAlertViewHandler::alertViewClickedButtonAtIndex(AlertView& alert, int index) {
    auto keep = shared_from_this();
    // With Cancel and OK there are two buttons, so index 1 equals 2 - 1 and runs the OK block,
    // while index 0 runs the cancel block. A lone cancel button is also the last one, which is why
    // the cancel index is excluded.
    if (index == alert.numberOfButtons() - 1 && actionBlock_ && index != alert.cancelButtonIndex()) actionBlock_();
    if (index == alert.cancelButtonIndex() && cancelBlock_) cancelBlock_();
    release(alert);
}

void DefaultUIAlertViewHandler::alertViewDidDismissWithButtonIndex(AlertView& alert, int index) {
    auto keep = shared_from_this();
    if (index == alert.cancelButtonIndex() && cancelBlock_ && systemVersionValue() > 6.0) cancelBlock_();
    release(alert);
}

void DefaultUIAlertViewHandler::showAlertView(Text title, Text message, Text cancelTitle, Text okTitle, Block okBlock,
                                              Block cancelBlock, double dismissIn) {
    auto h = std::make_shared<DefaultUIAlertViewHandler>(std::move(title), std::move(message), std::move(cancelTitle),
                                                         std::move(okTitle), std::move(okBlock), std::move(cancelBlock),
                                                         dismissIn);
    // The local pointer ends here; self_, set inside show, carries the handler on.
    h->show();
}

void DefaultUIAlertViewHandler::showAlertView(Text title, Text message, Text cancelTitle, Text okTitle, Block okBlock,
                                              Block cancelBlock) {
    showAlertView(std::move(title), std::move(message), std::move(cancelTitle), std::move(okTitle), std::move(okBlock),
                  std::move(cancelBlock), -1.0);
}

void DefaultUIAlertViewHandler::showAlertView(Text title, Text message, Text cancelTitle, Text okTitle, Block okBlock) {
    showAlertView(std::move(title), std::move(message), std::move(cancelTitle), std::move(okTitle), std::move(okBlock),
                  nullptr, -1.0);
}

void DefaultUIAlertViewHandler::showAlertViewWithBlocks(Text title, Text message, Block okBlock, Block cancelBlock) {
    // The missing OK title becomes the localised "Ok" in show.
    showAlertView(std::move(title), std::move(message), platform::L("Cancel"), std::nullopt, std::move(okBlock),
                  std::move(cancelBlock), -1.0);
}

void DefaultUIAlertViewHandler::showAlertViewWithOkBlock(Text title, Text message, Block okBlock) {
    showAlertView(std::move(title), std::move(message), platform::L("Cancel"), std::nullopt, std::move(okBlock),
                  nullptr, -1.0);
}

void DefaultUIAlertViewHandler::showAlertViewWithOnlyOkButton(Text title, Text message, Block okBlock) {
    // With a null OK block the single button turns into the cancel button; with one it stays an
    // ordinary button.
    showAlertView(std::move(title), std::move(message), std::nullopt, std::nullopt, std::move(okBlock), nullptr, -1.0);
}

void DefaultUIAlertViewHandler::showAlertViewWithOnlyOkButton(Text title, Text message, Text okTitle, Block okBlock) {
    showAlertView(std::move(title), std::move(message), std::nullopt, std::move(okTitle), std::move(okBlock), nullptr,
                  -1.0);
}

void DefaultUIAlertViewHandler::showAlertView(Text title, Text message) {
    // The null OK block makes show drop the "Cancel" title passed on the way, so one "Ok" button
    // remains.
    showAlertViewWithOkBlock(std::move(title), std::move(message), nullptr);
}

void DefaultUIAlertViewHandler::showAlertViewDismissIn(Text title, Text message, double dismissIn) {
    // Without blocks the single button is the cancel button, and both a tap and the timed close
    // end silently. A time of 2.0 closes the alert after two seconds; 0 leaves it up until the
    // tap.
    showAlertView(std::move(title), std::move(message), std::nullopt, std::nullopt, nullptr, nullptr, dismissIn);
}
