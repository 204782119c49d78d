#pragma once
// The small mark with which list rows show what kind of caller a number outside the
// contacts is: a text over an optional picture, with an optional large dot in front of the
// text. It only builds and holds its views; its owners set text, picture, colours and dot.
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/View.h"

namespace platform {
class ImageView;
class Label;
}  // namespace platform

class CallerTypeSticker : public platform::View {
public:
    explicit CallerTypeSticker(const platform::Rect& frame) : platform::View(frame) {}
    std::string className() const override { return "CallerTypeSticker"; }
    static std::shared_ptr<CallerTypeSticker> initWithFrame(const platform::Rect& frame);

    const std::optional<std::string>& currentNumber() const { return currentNumber_; }
    void setCurrentNumber(std::optional<std::string> n) { currentNumber_ = std::move(n); }
    const std::shared_ptr<platform::Label>& typeLabel() const { return typeLabel_; }
    void setTypeLabel(std::shared_ptr<platform::Label> l) { typeLabel_ = std::move(l); }
    const std::shared_ptr<platform::ImageView>& typeImageView() const { return typeImageView_; }
    void setTypeImageView(std::shared_ptr<platform::ImageView> v) { typeImageView_ = std::move(v); }
    // Stands 6 points left of the label, partly outside it; a subview of typeLabel.
    const std::shared_ptr<platform::Label>& dotLabel() const { return dotLabel_; }
    void setDotLabel(std::shared_ptr<platform::Label> l) { dotLabel_ = std::move(l); }

private:
    std::optional<std::string> currentNumber_;
    std::shared_ptr<platform::Label> typeLabel_;
    std::shared_ptr<platform::ImageView> typeImageView_;
    std::shared_ptr<platform::Label> dotLabel_;
};
