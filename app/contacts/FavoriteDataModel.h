#pragma once
// One favourite as the favourites strip shows it, taken from the contact cache.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class PhoneDataModel;
namespace platform {
class Image;
}

class FavoriteDataModel {
public:
    int32_t personID() const { return personID_; }
    void setPersonID(int32_t id) { personID_ = id; }
    const std::optional<std::string>& personName() const { return personName_; }
    void setPersonName(std::optional<std::string> name) { personName_ = std::move(name); }
    const std::shared_ptr<PhoneDataModel>& mainPhone() const { return mainPhone_; }
    void setMainPhone(std::shared_ptr<PhoneDataModel> phone) { mainPhone_ = std::move(phone); }
    // Absent when the contact has no photo.
    const std::shared_ptr<platform::Image>& photoData() const { return photoData_; }
    void setPhotoData(std::shared_ptr<platform::Image> image) { photoData_ = std::move(image); }

private:
    int32_t personID_ = 0;
    std::optional<std::string> personName_;
    std::shared_ptr<PhoneDataModel> mainPhone_;
    std::shared_ptr<platform::Image> photoData_;
};
