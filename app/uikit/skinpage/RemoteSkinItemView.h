/*
 * Declares the card for an online skin and the interface through which it reports button presses.
 * The delegate receives the item itself, so one delegate can serve a whole grid and read
 * skinInfo() and buttonStatus() to decide what a press means. The item does not own its delegate,
 * and items should come from initWithSkinInfo, because the child views are null until build() has
 * run.
 */
#pragma once
// An item of the online-skin grid (145 × 145): the skin's name and icon, an action button
// whose state is 0 Download, 1 Cancel (progress bar shown) or 2 Use, and the progress bar.
// Any other state is stored and changes nothing on screen.
#include <memory>
#include <string>

#include "platform/ui/View.h"

namespace platform {
class Button;
class ImageView;
class Label;
class ProgressView;
}  // namespace platform

// Needed ahead of the delegate interface, which takes a reference to the item before that class is
// defined.
class RemoteSkinItemView;
class ZVSkinInfo;

class RemoteSkinItemViewDelegate {
public:
    virtual ~RemoteSkinItemViewDelegate() = default;
    virtual void remoteSkinItemViewButtonDidClick(RemoteSkinItemView& item) = 0;
};

class RemoteSkinItemView : public platform::View {
public:
    // A plain enum over int, so its values pass to setButtonStatus(int) without a cast.
    enum ButtonStatus : int { kDownload = 0, kCancel = 1, kUse = 2 };

    // Public so that make_shared can reach it. An item made this way directly has no child views,
    // and setButtonStatus or the progress setters would dereference null.
    explicit RemoteSkinItemView(std::shared_ptr<ZVSkinInfo> skin);
    static std::shared_ptr<RemoteSkinItemView> initWithSkinInfo(std::shared_ptr<ZVSkinInfo> skin);
    std::string className() const override { return "RemoteSkinItemView"; }

    int buttonStatus() const { return buttonStatus_; }
    void setButtonStatus(int status);
    float downloadProgress() const { return downloadProgress_; }
    void setDownloadProgress(float progress);
    void setDownloadProgressAnimated(float progress);

    const std::shared_ptr<ZVSkinInfo>& skinInfo() const { return skinInfo_; }
    // Null when no delegate was set or when it has been destroyed, so callers check the result.
    std::shared_ptr<RemoteSkinItemViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<RemoteSkinItemViewDelegate> d) { delegate_ = std::move(d); }
    const std::shared_ptr<platform::Button>& button() const { return button_; }
    const std::shared_ptr<platform::ProgressView>& progressView() const { return progressView_; }
    const std::shared_ptr<platform::ImageView>& iconImageView() const { return iconImageView_; }
    const std::shared_ptr<platform::Label>& textLabel() const { return textLabel_; }

    void buttonClicked();

private:
    void build();

    std::shared_ptr<platform::Button> button_;
    std::shared_ptr<platform::ProgressView> progressView_;
    std::shared_ptr<ZVSkinInfo> skinInfo_;
    int buttonStatus_ = kDownload;
    float downloadProgress_ = 0;
    std::weak_ptr<RemoteSkinItemViewDelegate> delegate_;
    std::shared_ptr<platform::ImageView> iconImageView_;
    std::shared_ptr<platform::Label> textLabel_;
};
