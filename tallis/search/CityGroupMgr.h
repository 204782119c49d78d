#pragma once
// Contacts grouped by the city of their phone numbers. Numbers abroad go to
// "Foreigners", numbers without a usable attribution to "Others". Groups hold
// phone ids; results hold contact ids, each contact once per group.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "tallis/search/CityNumberSource.h"

namespace tallis {

class CityGroup {
public:
    explicit CityGroup(const std::string& name);
    virtual ~CityGroup() = default;
    virtual size_t size() const { return phones_.size(); }

    const std::string& name() const { return name_; }
    const std::u16string& name16() const { return name16_; }
    const std::set<long>& phones() const { return phones_; }
    void addPhone(long phoneId) { phones_.insert(phoneId); }
    void removePhone(long phoneId) { phones_.erase(phoneId); }

private:
    std::string name_;
    std::u16string name16_;
    std::set<long> phones_;
};

class CityResult {
public:
    const std::string& name() const { return name_; }
    const std::u16string& name16() const { return name16_; }
    const std::set<long>& contacts() const { return contacts_; }
    int count() const { return static_cast<int>(contacts_.size()); }
    void setName(const std::string& name) { name_ = name; }
    void setName16(const std::u16string& name) { name16_ = name; }
    void addContact(long contactId) { contacts_.insert(contactId); }

private:
    std::string name_;
    std::u16string name16_;
    std::set<long> contacts_;
};

class CityGroupMgr {
public:
    static constexpr const char* kOthers = "Others";
    static constexpr const char* kForeigners = "Foreigners";

    // Without a number source every number is filed under "Others".
    explicit CityGroupMgr(std::shared_ptr<ICityNumberSource> numbers = nullptr);

    void addNumber(long contactId, long phoneId, const std::u16string& number);
    void deleteNumber(long contactId, long phoneId);
    int getGroupCount() const { return static_cast<int>(groupsByName_.size()); }
    // Fills the first count records: "Others" first, the cities by member count
    // (largest first, then by name), "Foreigners" last.
    void getCityResults(CityResult** results, int count) const;
    void getCityName(std::string& out, const std::string& number) const;
    void getCountryCallingCode(std::string& out, const std::string& countryCode) const;

private:
    std::shared_ptr<ICityNumberSource> numbers_;
    std::map<std::string, std::unique_ptr<CityGroup>> groupsByName_;
    // Each filed phone id: its contact and its group.
    struct Filing {
        long contact;
        CityGroup* group;
    };
    std::unordered_map<long, Filing> phones_;
};

}  // namespace tallis
