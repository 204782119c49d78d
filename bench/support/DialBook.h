#pragma once
// What the dial-pad benchmarks share: a device folder with a Chinese SIM and the call
// history's hooks, contacts loaded straight into the contact cache and the search engine,
// and a call history written in one transaction.
#include <sqlite3.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string_view>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/calllog/CallLog.h"
#include "app/contacts/ContactCacheDataManager.h"
#include "app/contacts/ContactCacheDataModel.h"
#include "app/contacts/NumberPersonMappingModel.h"
#include "app/contacts/PhoneDataModel.h"
#include "app/contacts/testing/ContactNumbersLink.h"
#include "app/foundation/database/DataBaseModel.h"
#include "app/numbers/PhoneNumber.h"
#include "app/search/TallisEngine.h"
#include "bench/support/SyntheticBook.h"
#include "platform/foundation/Device.h"

namespace bench {

// A new device folder (removed by the caller) as home; then `prepare` (with the folder),
// a Chinese SIM in area 10.
inline std::string startDialDevice(const std::string& label,
                                   const std::function<void(const std::string& home)>& prepare = {}) {
    const std::string home = makeTempHome(label);
    platform::Device::setHomeDirectory(home);
    if (prepare) prepare(home);
    // The number layer asks the contact layer, as in the application.
    static ContactNumbersLink contactNumbers;
    PhoneNumber::sharedInstance()->setupTallisWithSimMncNetworkMncResidentAreaCodeRoaming("46000", "46000", "10",
                                                                                          false);
    return home;
}

// Adds contact `id` with its numbers to the contact cache and the engine (phone ids from
// ++phoneID); with mapNumbers, each normalised number is mapped to the contact too.
inline void addDialContact(int32_t id, const std::string& name, const std::vector<std::string>& numbers,
                           int32_t& phoneID, bool mapNumbers) {
    ContactCacheDataModel::Phones phones;
    for (const auto& number : numbers) phones.push_back(std::make_shared<PhoneDataModel>(number));
    ContactCacheDataManager::instance()->addItemByID(
        ContactCacheDataModel::initWithPersonIDFullNameLastUpdatePhone(id, name, 0, phones));
    auto engine = TallisEngine::instance();
    engine->addContactToEngineFullNameHasNumber(id, name, true);
    for (const auto& number : numbers) {
        engine->addNumberToContactWithNumberWithPhoneID(id, number, ++phoneID);
        if (mapNumbers) NumberPersonMappingModel::setPersonID(id, PhoneNumber::getNormalizedNumberOf(number));
    }
}

// Writes `count` calls: call i is from the (person id, number) that callOf(i) gives, of
// type i % 3, 30 seconds long, at 1,700,000,000 + 60 i.
inline void insertCalls(int count, const std::function<std::pair<int32_t, std::string>(int)>& callOf) {
    DataBaseModel::executeInDatabase(
        [&](sqlite3* db) {
            sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(db,
                               "INSERT INTO calllog(personID,phoneNumber,callType,duration,callTime) "
                               "VALUES(?,?,?,?,?)",
                               -1, &st, nullptr);
            for (int i = 0; i < count; ++i) {
                const auto [person, number] = callOf(i);
                sqlite3_bind_int(st, 1, person);
                sqlite3_bind_text(st, 2, number.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_int(st, 3, i % 3);
                sqlite3_bind_int(st, 4, 30);
                sqlite3_bind_int(st, 5, 1'700'000'000 + i * 60);
                sqlite3_step(st);
                sqlite3_reset(st);
            }
            sqlite3_finalize(st);
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        },
        DataBaseModel::kForegroundDatabase);
}

// The readings of the synthetic book's characters, and a name typed as the T9 digits of its
// pinyin (at most 11).
inline const std::map<std::string, std::string>& readings() {
    static const std::map<std::string, std::string> r = {
        {"王", "wang"},  {"李", "li"},    {"张", "zhang"}, {"刘", "liu"},  {"陈", "chen"},  {"杨", "yang"},
        {"黄", "huang"}, {"赵", "zhao"},  {"吴", "wu"},    {"周", "zhou"}, {"徐", "xu"},    {"孙", "sun"},
        {"马", "ma"},    {"朱", "zhu"},   {"胡", "hu"},    {"郭", "guo"},  {"伟", "wei"},   {"芳", "fang"},
        {"娜", "na"},    {"敏", "min"},   {"静", "jing"},  {"丽", "li"},   {"强", "qiang"}, {"磊", "lei"},
        {"军", "jun"},   {"洋", "yang"},  {"勇", "yong"},  {"艳", "yan"},  {"杰", "jie"},   {"娟", "juan"},
        {"涛", "tao"},   {"明", "ming"},  {"超", "chao"},  {"秀", "xiu"},  {"霞", "xia"},   {"平", "ping"},
        {"刚", "gang"},  {"桂", "gui"},   {"英", "ying"},  {"华", "hua"},  {"玉", "yu"},    {"兰", "lan"},
        {"乐", "le"},    {"长", "chang"}, {"重", "chong"}, {"朝", "chao"}};
    return r;
}

inline char keypad(char c) {
    static const char* keys[] = {"abc", "def", "ghi", "jkl", "mno", "pqrs", "tuv", "wxyz"};
    for (int k = 0; k < 8; ++k)
        if (std::string_view(keys[k]).find(c) != std::string_view::npos) return static_cast<char>('2' + k);
    return 0;
}

inline std::string digitsOfName(const std::string& name) {
    std::string out;
    for (size_t i = 0; i + 3 <= name.size(); i += 3) {
        auto it = readings().find(name.substr(i, 3));
        if (it == readings().end()) continue;
        for (char c : it->second) out.push_back(keypad(c));
    }
    return out.substr(0, 11);
}

}  // namespace bench
