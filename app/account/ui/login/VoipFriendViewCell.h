#pragma once
// A contact row of the contact-rows page: the contact's full name, its main number under it
// and a picture on the right, over a one-point line at the bottom. The contact comes from
// the contact cache by person id; an id the cache does not hold leaves the labels empty.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/TableViewCell.h"

namespace platform {
class Image;
class Label;
}  // namespace platform

class VoipFriendViewCell : public platform::TableViewCell {
public:
    static std::shared_ptr<VoipFriendViewCell> initWithStyleReuseIdentifierPersonIdSizeImage(
        platform::TableViewCellStyle style, std::optional<std::string> reuseIdentifier, int32_t personId,
        const platform::Size& size, std::shared_ptr<platform::Image> image);
    using TableViewCell::TableViewCell;
    std::string className() const override { return "VoipFriendViewCell"; }

    // Refills the two labels for the person id; the picture stays.
    void setData(int32_t personId);
    const std::shared_ptr<platform::Label>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<platform::Label>& phoneLabel() const { return phoneLabel_; }

private:
    void build(const platform::Size& size, const std::shared_ptr<platform::Image>& image);
    std::shared_ptr<platform::Label> nameLabel_, phoneLabel_;
};
