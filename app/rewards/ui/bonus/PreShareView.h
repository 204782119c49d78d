#pragma once
// The red-packet offer: a dimmed overlay over the whole parent with an envelope picture,
// the bonus just received, the bonus promised for sharing, a hint, a share button and a
// close button. Each button removes the overlay first, then runs its callback. Main thread.
#include <functional>
#include <memory>

#include "app/rewards/ui/bonus/LumenShare.h"
#include "platform/ui/View.h"

namespace platform {
class Button;
class ImageView;
class Label;
}  // namespace platform

class PreShareView : public platform::View {
public:
    // Covers the parent, adds itself on top of the parent's subviews and returns itself.
    static std::shared_ptr<PreShareView> showPreShareView(const ShareData& data, platform::View& parent);
    PreShareView(const platform::Rect& frame, const ShareData& data);
    std::string className() const override { return "PreShareView"; }

    void onShareClicked();
    void onCloseClicked();
    void setShareBlock(std::function<void()> block) { shareBlock_ = std::move(block); }
    void setCancelBlock(std::function<void()> block) { cancelBlock_ = std::move(block); }
    const std::function<void()>& shareBlock() const { return shareBlock_; }
    const std::function<void()>& cancelBlock() const { return cancelBlock_; }

    // What the overlay shows.
    const std::shared_ptr<platform::ImageView>& envelope() const { return envelope_; }
    const std::string& envelopeName() const { return envelopeName_; }
    const std::shared_ptr<platform::Label>& heading() const { return heading_; }
    const std::shared_ptr<platform::Label>& amountLabel() const { return amount_; }
    const std::shared_ptr<platform::Label>& kindLabel() const { return kind_; }
    const std::shared_ptr<platform::Label>& messageLabel() const { return message_; }
    const std::shared_ptr<platform::Label>& hintLabel() const { return hint_; }
    const std::shared_ptr<platform::Button>& shareButton() const { return share_; }
    const std::shared_ptr<platform::Button>& closeButton() const { return close_; }

private:
    void build(const ShareData& data);

    std::function<void()> shareBlock_, cancelBlock_;
    std::string envelopeName_;
    std::shared_ptr<platform::ImageView> envelope_;
    std::shared_ptr<platform::Label> heading_, amount_, kind_, message_, hint_;
    std::shared_ptr<platform::Button> share_, close_;
};
