#pragma once
// A skinned tile for one contact group: a background picture filling the tile and the
// group's name centred over it, with a normal and a selected look read from a skin style
// ("backgoundImage" / "textColor", "backgoundImagePressed" / "textColor_pressed").
// Main thread.
#include <memory>
#include <string>

#include "app/uikit/skin/SelfSkinChangeProtocol.h"
#include "platform/ui/View.h"

namespace platform {
class ImageView;
class Label;
}  // namespace platform

class GroupImageView : public platform::View, public SelfSkinChangeProtocol {
public:
    using platform::View::View;
    std::string className() const override { return "GroupImageView"; }

    // isUngrouped changes nothing in the tile.
    static std::shared_ptr<GroupImageView> initWithFrameIsUngrouped(const platform::Rect& frame, bool isUngrouped);

    void setGropupName(const std::string& name);
    // A new value re-applies the last style; an equal one does nothing.
    void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    // Applies the style's look for the current state; always true.
    bool selfSkinChange(const std::string& style) override;

    const std::shared_ptr<platform::ImageView>& group_image_view() const { return imageView_; }
    const std::shared_ptr<platform::Label>& group_name_label() const { return nameLabel_; }

private:
    std::shared_ptr<platform::ImageView> imageView_;
    std::shared_ptr<platform::Label> nameLabel_;
    bool selected_ = false;
    std::string style_;
};
