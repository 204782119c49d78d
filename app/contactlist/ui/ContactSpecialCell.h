#pragma once
// A row of the contact list's special section (the free-call friends entry): a round
// picture with an icon, two lines of text and a red badge with the entry's count (hidden
// at 0, "999" from 1,000). A tap that did not move tells the delegate the entry's type.
// Main thread.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/uikit/skin/SelfSkinChangeProtocol.h"
#include "platform/ui/TableViewCell.h"

class ContactSpecialInfo;
namespace platform {
class ImageView;
class Label;
}  // namespace platform

class ContactSpecialCellDelegate {
public:
    virtual ~ContactSpecialCellDelegate() = default;
    virtual void onButtonPressed(int32_t type) = 0;
};

class ContactSpecialCell : public platform::TableViewCell, public SelfSkinChangeProtocol {
public:
    using platform::TableViewCell::TableViewCell;
    std::string className() const override { return "ContactSpecialCell"; }

    static std::shared_ptr<ContactSpecialCell> initWithStyle(platform::TableViewCellStyle style,
                                                             const std::optional<std::string>& reuseIdentifier,
                                                             std::weak_ptr<ContactSpecialCellDelegate> delegate,
                                                             const std::shared_ptr<ContactSpecialInfo>& info);
    // Fills the row from the entry's values (kept as copies); without one the type is 0,
    // the badge hidden and the texts stay.
    void setData(const std::shared_ptr<ContactSpecialInfo>& info);
    // Re-colours the row from the style's dictionary; always true.
    bool selfSkinChange(const std::string& style) override;

    void touchesMoved(const platform::TouchList& touches, const platform::Event& event) override;
    void touchesEnded(const platform::TouchList& touches, const platform::Event& event) override;
    // A cancelled touch clears the moved flag, so that the next tap is not lost.
    void touchesCancelled(const platform::TouchList& touches, const platform::Event& event) override;

    std::shared_ptr<ContactSpecialCellDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ContactSpecialCellDelegate> d) { delegate_ = std::move(d); }
    int32_t type() const { return type_; }
    bool onTouchMove() const { return moved_; }
    const std::shared_ptr<platform::Label>& mainLabel() const { return mainLabel_; }
    const std::shared_ptr<platform::Label>& subLabel() const { return subLabel_; }
    const std::shared_ptr<platform::Label>& numberLabel() const { return numberLabel_; }
    const std::shared_ptr<platform::ImageView>& numberImageView() const { return numberImageView_; }
    const std::shared_ptr<platform::ImageView>& imageView() const { return imageView_; }

private:
    void build();

    std::shared_ptr<platform::Label> imageLabel_, mainLabel_, subLabel_, numberLabel_;
    std::shared_ptr<platform::ImageView> imageView_, numberImageView_;
    int32_t type_ = 0;
    bool moved_ = false;
    std::weak_ptr<ContactSpecialCellDelegate> delegate_;
};
