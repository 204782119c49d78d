#pragma once
// Contacts grouped by the city of their phone numbers. Numbers abroad go to
// "Foreigners", numbers without a usable attribution to "Others". Each phone id is
// filed under one group; results hold contact ids, each contact once per group.
// Numbers are looked up and filed when the groups are first asked for (a launch adds
// every number, and nothing needs the groups until they are shown); from then on, as
// they come.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tallis/search/CityNumberSource.h"
#include "tallis/search/DenseIdTable.h"

namespace tallis {

class CityGroup {
public:
    explicit CityGroup(const std::string& name);
    virtual ~CityGroup() = default;
    // The number of phone ids filed under the group (the manager's filings tell which).
    virtual size_t size() const { return phoneCount_; }

    const std::string& name() const { return name_; }
    const std::u16string& name16() const { return name16_; }

private:
    friend class CityGroupMgr;
    std::string name_;
    std::u16string name16_;
    size_t phoneCount_ = 0;
    uint32_t index_ = 0;  // its place among the manager's groups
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
    int getGroupCount() {
        fileWaiting();
        return static_cast<int>(groupsByName_.size());
    }
    // Fills the first count records: "Others" first, the cities by member count
    // (largest first, then by name), "Foreigners" last.
    void getCityResults(CityResult** results, int count);
    void getCityName(std::string& out, const std::string& number) const;
    void getCountryCallingCode(std::string& out, const std::string& countryCode) const;

private:
    // Each filed phone id's contact and group (its index in groups_). Ids of 32 bits, as
    // the application's are, go to one flat table; wider ones to a plain map. Until the
    // groups are first asked for, a number is only noted there: its group holds kWaiting
    // and the place of its text in waitingText_.
    struct Filing {
        int32_t contact;
        uint32_t group;
        bool operator==(const Filing&) const = default;
    };
    static constexpr uint32_t kNoGroup = UINT32_MAX;
    static constexpr uint32_t kWaiting = 0x80000000u;
    // A number with a wide id added before the groups were first asked for (UTF-8).
    struct WideWaiting {
        long contact;
        std::string number;
    };
    // Notes a number to file when the groups are first asked for: its UTF-8 text, or (as
    // it stands) a text of units that all pack into one code (see the packing in wait).
    template <typename Char>
    void wait(long contactId, long phoneId, std::basic_string_view<Char> number);
    // Forgets the phone id's waiting number; false when it had none.
    bool unwait(long phoneId);
    // The number's text, in scratch valid until the next call.
    const std::string& waitingNumber(uint32_t group) const;
    mutable std::string waitingScratch_;
    // Writes the waiting numbers' text afresh once most of it is of numbers replaced or deleted.
    void compactWaiting();
    // Files the numbers waiting, once; numbers are filed as they come from then on.
    void fileWaiting();
    // The group of a number (UTF-8), made when missing.
    CityGroup* groupOf(const std::string& number);
    void file(long contactId, long phoneId, CityGroup* group);
    // Takes the phone id's filing out; its group, or kNoGroup when it had none.
    uint32_t unfile(long phoneId);
    uint32_t unfileWide(long phoneId);
    // The group of the name, made when missing.
    CityGroup* groupNamed(const std::string& name);
    // One phone id less in the group; an emptied group is removed.
    void release(uint32_t index);

    std::shared_ptr<ICityNumberSource> numbers_;
    std::map<std::string, std::unique_ptr<CityGroup>> groupsByName_;
    std::vector<CityGroup*> groups_;  // by index; null where a group was removed
    DenseIdTable<Filing> filings_{Filing{0, kNoGroup}};
    std::map<long, std::pair<long, uint32_t>> wideFilings_;
    CityGroup* lastGroup_ = nullptr;  // the group last filed into: numbers come in runs of one city
    // Whether numbers are filed as they come: once the groups have been asked for, and from
    // the start without a number source (there is nothing to look up). Until then numbers
    // wait: each one's UTF-8 text, after its length, in one string (packed four bits a
    // character, see wait), with the bytes of the numbers still waiting counted.
    bool asked_;
    std::vector<char> waitingText_;  // a vector: its room grows as asked, not by doubling
    size_t waitingBytes_ = 0;
    std::map<long, WideWaiting> wideWaiting_;
};

}  // namespace tallis
