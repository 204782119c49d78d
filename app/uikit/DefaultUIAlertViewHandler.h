#pragma once
// Alerts raised by handing blocks instead of becoming the alert's delegate. One handler per
// alert: it builds the alert, turns taps into block calls, can close the alert by itself
// after some seconds, and keeps itself alive exactly while its alert shows.
//
// Buttons: without an OK block one button (the OK title) that is the cancel button; with
// an OK block and no cancel title one ordinary button; with both, Cancel (0) then OK (1).
// A tap runs the OK block (last button, not the cancel one) or the cancel block (cancel
// button). A close without a tap (the automatic one) runs the cancel block only for the
// cancel button and only on system versions above 6.0.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/AlertView.h"

class DefaultUIAlertViewHandler : public platform::AlertViewDelegate,
                                  public std::enable_shared_from_this<DefaultUIAlertViewHandler> {
public:
    using Block = std::function<void()>;
    using Text = std::optional<std::string>;

    DefaultUIAlertViewHandler(Text title, Text message, Text cancelTitle, Text okTitle, Block actionBlock,
                              Block cancelBlock, double dismissIn);
    ~DefaultUIAlertViewHandler() override;

    // Builds and shows the alert; the handler must be owned by a shared_ptr.
    void show();
    // Closes the alert as if button 0 were chosen.
    void dismissAutomatically(const std::shared_ptr<platform::AlertView>& alert);

    void alertViewClickedButtonAtIndex(platform::AlertView& alert, int index) override;
    void alertViewDidDismissWithButtonIndex(platform::AlertView& alert, int index) override;

    // The class operations, each making a handler, showing it and letting go of it.
    // Seconds of 0 or less never close by themselves; the rows without seconds pass −1.
    // Given titles and blocks:
    static void showAlertView(Text title, Text message, Text cancelTitle, Text okTitle, Block okBlock,
                              Block cancelBlock, double dismissIn);
    static void showAlertView(Text title, Text message, Text cancelTitle, Text okTitle, Block okBlock,
                              Block cancelBlock);
    static void showAlertView(Text title, Text message, Text cancelTitle, Text okTitle, Block okBlock);
    // The localised "Cancel" and "Ok" with both blocks, or with the OK block only.
    static void showAlertViewWithBlocks(Text title, Text message, Block okBlock, Block cancelBlock);
    static void showAlertViewWithOkBlock(Text title, Text message, Block okBlock);
    // One ordinary button: the localised "Ok", or the given title.
    static void showAlertViewWithOnlyOkButton(Text title, Text message, Block okBlock);
    static void showAlertViewWithOnlyOkButton(Text title, Text message, Text okTitle, Block okBlock);
    // One button, the localised "Ok", running nothing.
    static void showAlertView(Text title, Text message);
    // One button, closed by itself after the seconds.
    static void showAlertViewDismissIn(Text title, Text message, double dismissIn);

    // The system version read as a decimal number, as the version test uses it.
    static float systemVersionValue();

private:
    void release(platform::AlertView& alert);

    Text title_, message_, cancelTitle_, okTitle_;
    double dismissIn_;
    Block actionBlock_, cancelBlock_;
    std::shared_ptr<DefaultUIAlertViewHandler> self_;  // while the alert shows
};
