#pragma once
// The dial page's tool-bar toast as a strip: an optional picture, a title line, an optional
// summary line and an optional close button. It reports to the presentation library what
// the user does with it (shown, clicked, cleaned, closed) and asks its host to remove it
// when it is done. Main thread.
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/View.h"

class PresentToast;

namespace platform {
class Button;
class ImageView;
class Label;
}  // namespace platform

class PelhamToolBarViewDelegate {
public:
    virtual ~PelhamToolBarViewDelegate() = default;
    // Remove the strip (its host drops it, which ends its life).
    virtual void closePelhamToolBar() = 0;
};

class PelhamToolBarView : public platform::View {
public:
    static std::shared_ptr<PelhamToolBarView> initWithFrameAndToolbarToastAndDelegate(
        const platform::Rect& frame, const PresentToast& toast, std::weak_ptr<PelhamToolBarViewDelegate> delegate);
    explicit PelhamToolBarView(const platform::Rect& frame);
    // Reports closed when the strip goes without having been cleaned.
    ~PelhamToolBarView() override;
    std::string className() const override { return "PelhamToolBarView"; }

    // The close button's action: cleaned, then the host removes the strip.
    void cleanPelhamToolBar();

    void touchesMoved(const platform::TouchList& touches, const platform::Event& event) override;
    void touchesEnded(const platform::TouchList& touches, const platform::Event& event) override;

    const std::string& toastId() const { return toastId_; }
    const std::shared_ptr<platform::ImageView>& backgroundView() const { return background_; }
    const std::shared_ptr<platform::Label>& titleLabel() const { return title_; }
    const std::shared_ptr<platform::Label>& summaryLabel() const { return summary_; }
    const std::shared_ptr<platform::Button>& closeButton() const { return closeButton_; }

private:
    void build(const PresentToast& toast);

    bool onTouchMove_ = false;
    std::string toastId_;
    bool allowClean_ = false;
    std::optional<std::string> tag_;
    std::optional<std::string> display_;
    std::optional<std::string> summaryText_;
    std::optional<std::string> actionConfirm_;
    bool isCleaned_ = false;
    std::weak_ptr<PelhamToolBarViewDelegate> delegate_;
    std::shared_ptr<platform::ImageView> background_;
    std::shared_ptr<platform::Label> title_;
    std::shared_ptr<platform::Label> summary_;
    std::shared_ptr<platform::Button> closeButton_;
};
