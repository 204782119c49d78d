#pragma once
// One city group of the contact list: the city's name and the people with a number
// there. The contact list brings the rest of this class.
#include <cstdint>
#include <string>
#include <vector>

class CityGroupModel {
public:
    CityGroupModel() = default;
    const std::string& cityName() const { return cityName_; }
    void setCityName(const std::string& name) { cityName_ = name; }
    const std::vector<int32_t>& contactIDs() const { return contactIDs_; }
    void setContactIDs(std::vector<int32_t> ids) { contactIDs_ = std::move(ids); }

private:
    std::string cityName_;
    std::vector<int32_t> contactIDs_;
};
