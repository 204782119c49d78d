#pragma once
// What the contact benchmarks share: a device folder of their own, an address book of
// synthetic people (Chinese names, one or two mobile numbers each), and the emptying of the
// contact tables for a cold start.
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/support/SetUp.h"
#include "app/foundation/database/DataBaseModel.h"
#include "platform/addressbook/ABPerson.h"
#include "platform/addressbook/AddressBook.h"
#include "platform/foundation/Device.h"

namespace bench {

inline double msSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The q-quantile (0..1) of the samples; 0 for none.
inline double percentile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())))];
}

// Person i's name: a surname and two given characters, 14,400 combinations.
inline std::string personName(int i) {
    static const char* const kSurnames[] = {"王", "李", "张", "刘", "陈", "杨", "黄", "赵",
                                            "吴", "周", "徐", "孙", "马", "朱", "胡", "郭"};
    static const char* const kGiven[] = {"伟", "芳", "娜", "敏", "静", "丽", "强", "磊", "军", "洋",
                                         "勇", "艳", "杰", "娟", "涛", "明", "超", "秀", "霞", "平",
                                         "刚", "桂", "英", "华", "玉", "兰", "乐", "长", "重", "朝"};
    return std::string(kSurnames[i % 16]) + kGiven[(i / 16) % 30] + kGiven[(i / 480) % 30];
}

// Person i's k-th mobile number (k 0 or 1); unique across people.
inline std::string personNumber(int i, int k) { return "13" + std::to_string(100000000 + i * 2 + k); }

// A new, empty folder under /tmp; the caller removes it.
inline std::string makeTempHome(const std::string& label) {
    std::string tmpl = "/tmp/dialer-bench-" + label + "-XXXXXX";
    if (!mkdtemp(tmpl.data())) std::abort();
    return tmpl;
}

// Fills the device's outside address book with `size` people: a mobile number each, a
// home number for every fourth, and (with companies) an organisation for every third.
inline void fillOutsideBook(int size, bool withCompanies) {
    namespace ab = platform::ab;
    auto book = ab::AddressBookDevice::outsideBook();
    for (int i = 0; i < size; ++i) {
        auto person = ab::Person::create();
        person->setText(ab::kPersonFirstNameProperty, personName(i));
        if (withCompanies && i % 3 == 0)
            person->setText(ab::kPersonOrganizationProperty, "公司" + std::to_string(i % 200));
        ab::MultiValue phones;
        phones.add(platform::Value(personNumber(i, 0)), std::string(ab::kPhoneMobileLabel));
        if (i % 4 == 0) phones.add(platform::Value(personNumber(i, 1)), std::string(ab::kLabelHome));
        person->setMultiValue(ab::kPersonPhoneProperty, phones);
        mustSucceed(book->addRecord(person), "adding a person");
    }
    if (!book->save()) std::abort();
}

// Empties the contact tables, so that the next start is a first one.
inline void emptyContactTables() {
    DataBaseModel::executeInDatabase(
        [](sqlite3* db) { sqlite3_exec(db, "DELETE FROM contact; DELETE FROM numbers;", nullptr, nullptr, nullptr); },
        DataBaseModel::kForegroundDatabase);
}

}  // namespace bench
