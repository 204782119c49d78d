#pragma once
// A modal notice that changes are being uploaded: an alert titled with the message, a
// small spinner and a "Cancel" button; closes when the application goes to the background
// and, on Cancel, closes and tells its delegate.
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/AlertView.h"

namespace platform {
class ActivityIndicatorView;
}

class BlockUserView;

class BlockUserViewDelegate {
public:
    virtual ~BlockUserViewDelegate() = default;
    virtual void blockUserViewDidCancel(BlockUserView& view) = 0;
};

class BlockUserView : public platform::AlertView {
public:
    // No message: the localised "Uploading changes...".
    static std::shared_ptr<BlockUserView> initWithMessage(const std::optional<std::string>& message,
                                                          std::weak_ptr<BlockUserViewDelegate> delegate);
    BlockUserView(const std::string& message, std::weak_ptr<BlockUserViewDelegate> delegate);
    std::string className() const override { return "BlockUserView"; }

    const std::shared_ptr<platform::ActivityIndicatorView>& spinner() const { return spinner_; }

protected:
    void buttonTapped(int index) override;
    void layoutPanel() override;

private:
    std::weak_ptr<BlockUserViewDelegate> blockDelegate_;
    std::shared_ptr<platform::ActivityIndicatorView> spinner_;
};
