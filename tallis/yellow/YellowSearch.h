#pragma once
// Number-data sets: the offline yellow-page knowledge of one region, a main data file
// and an update data file read through the offline data library. For a phone number a
// set yields the shop or service name, a category, a caller type and a verified-shop
// record. The manager keeps the national set and the city sets and asks them in turn.
// Not thread-safe: the contact engine uses them only on its serial queue.
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tallis/search/YellowSearchManager.h"

struct vl_handle;

namespace tallis {

// Registration record of one set: type 1 national, 2 city; the streams stay the
// caller's, who keeps them open while the set lives and closes them afterwards.
struct YellowSearchFile {
    int type = 0;
    FILE* mainFile = nullptr;
    FILE* updateFile = nullptr;
};

struct VipInfo {
    std::u16string vipID;
    std::u16string vipText;
    uint32_t key = 0;
};

class YellowSearchResult {
public:
    std::u16string category;
    std::u16string name;
    std::u16string callerType;
    bool isVip = false;
    bool dollarFlag = false;
    std::u16string vipID;
    std::u16string vipText;
    uint32_t vipKey = 0;
    uint64_t versionTime = 0;
};

class YellowSearch {
public:
    // Opens the given files (either may be null) and loads the verified shops, the
    // date and the location; ok() tells whether it worked.
    YellowSearch(FILE* mainFile, FILE* updateFile, int type, int id);
    ~YellowSearch();
    YellowSearch(const YellowSearch&) = delete;
    YellowSearch& operator=(const YellowSearch&) = delete;

    bool ok() const { return ok_; }
    int type() const { return type_; }
    int id() const { return id_; }
    uint64_t dataTime() const { return dataTime_; }
    const std::vector<std::string>& location() const { return location_; }
    const std::map<uint32_t, VipInfo>& vipMap() const { return vipMap_; }

    // 1 usable; -1 main version missing or not 1; -2 update version not 1.
    int checkVersion();
    // Looks the UTF-8 number up; fills the result and answers true when found.
    [[nodiscard]] bool query(YellowSearchResult* result, const std::string& number);

private:
    struct Slot;
    [[nodiscard]] bool openSlot(int index, FILE* file);
    // Every stored string of one file whose key equals (exact) or begins with the key,
    // the query continued until the library has no more.
    std::vector<std::string> collect(int index, const std::string& key, bool exact, int batch);
    void loadVips();
    void loadDate();
    void loadLocation();
    void fill(YellowSearchResult* result, const std::string& payload) const;

    bool ok_ = false;
    bool mainOpen_ = false;
    bool updateOpen_ = false;
    int type_;
    int id_;
    uint64_t dataTime_ = 0;
    std::vector<std::string> location_;
    std::map<uint32_t, VipInfo> vipMap_;
    std::unique_ptr<Slot> slots_[2];
};

class YellowSearchManager : public IYellowSearchManager {
public:
    YellowSearchManager();
    ~YellowSearchManager() override;

    // The new set's id, -1 (a file does not open, the main version is wrong, or the
    // type is neither 1 nor 2) or -2 (the update version is wrong).
    int addSearchFile(const YellowSearchFile& record) override;
    // Destroys the set of that id; an unknown id changes nothing. Always 1.
    int deleteSearchFile(int setId) override;
    // Asks the national set, then the city sets in ascending id order.
    int queryNumber(YellowSearchResult* result, const std::string& number) override;

    // A service number dialled through a mainland area code without the area code;
    // any other number as it is.
    static std::string lookupForm(const std::string& number);

    int nationalId() const { return nationalId_; }
    size_t citySetCount() const { return cities_.size(); }

private:
    int nextId_ = 1;
    int nationalId_ = 0;
    std::unique_ptr<YellowSearch> national_;
    std::map<int, std::unique_ptr<YellowSearch>> cities_;
};

}  // namespace tallis
