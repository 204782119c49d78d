#pragma once
// The round face picture of a contact row, with a caller-type mark laid over its lower edge.
// It loads nothing: its hosts put the photo or avatar into headImageView.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/View.h"

namespace platform {
class ImageView;
class Label;
}  // namespace platform

class FaceSticker : public platform::View {
public:
    explicit FaceSticker(const platform::Rect& frame);
    std::string className() const override { return "FaceSticker"; }
    static std::shared_ptr<FaceSticker> initWithFrame(const platform::Rect& frame);
    // The sticker of a list row: the picture clipped to radius width / 2 and the mark at
    // (5, height − 17, width − 8, 13).
    static std::shared_ptr<FaceSticker> initFaceStickerForCell(const platform::Rect& frame);

    const std::optional<std::string>& currentNumber() const { return currentNumber_; }
    void setCurrentNumber(std::optional<std::string> n) { currentNumber_ = std::move(n); }
    int32_t personID() const { return personID_; }
    void setPersonID(int32_t id) { personID_ = id; }
    const std::shared_ptr<platform::ImageView>& headImageView() const { return headImageView_; }
    void setHeadImageView(std::shared_ptr<platform::ImageView> v) { headImageView_ = std::move(v); }
    const std::shared_ptr<platform::ImageView>& borderImageView() const { return borderImageView_; }
    void setBorderImageView(std::shared_ptr<platform::ImageView> v) { borderImageView_ = std::move(v); }
    // The inner views of the caller-type mark.
    const std::shared_ptr<platform::Label>& typeLabel() const { return typeLabel_; }
    void setTypeLabel(std::shared_ptr<platform::Label> l) { typeLabel_ = std::move(l); }
    const std::shared_ptr<platform::ImageView>& typeImageView() const { return typeImageView_; }
    void setTypeImageView(std::shared_ptr<platform::ImageView> v) { typeImageView_ = std::move(v); }

private:
    std::optional<std::string> currentNumber_;
    int32_t personID_ = 0;
    std::shared_ptr<platform::ImageView> headImageView_, borderImageView_;
    std::shared_ptr<platform::Label> typeLabel_;
    std::shared_ptr<platform::ImageView> typeImageView_;
};
