// Number-data sets over files written by the number-data generator.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/Utf.h"
#include "tallis/yellow/YellowSearch.h"
#include "tools/numberdata/NumberDataWriter.h"

using numberdata::FileSource;
using numberdata::Number;
using numberdata::Vip;
using tallis::YellowSearchManager;
using tallis::YellowSearchResult;

namespace {

std::string u8(const std::u16string& s) { return platform::text::fromUtf16(s); }

// The defaults make a plain main-file record that fill reports with caller type "others", so a
// test spells out only what it is about.
Number record(const std::string& number, const std::string& name, const std::string& category = "shop",
              const std::string& type = "others", const std::string& trailer = "", Number::Kind kind = Number::Main) {
    return Number{number, kind, name, category, type, trailer};
}

class YellowSearchTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep test processes running side by side out of each
        // other's files.
        dir_ =
            std::filesystem::temp_directory_path() / ("yellow_" + std::to_string(::getpid()) + "_" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        // Runs after the test body, when the managers and sets local to it are gone, so no set
        // outlives the streams it reads.
        for (FILE* f : files_) std::fclose(f);
        std::filesystem::remove_all(dir_);
    }
    // Writes the file and opens it for reading; the fixture closes it.
    FILE* open(const FileSource& source) {
        // Numbering by files_.size() gives each file of a test its own name, so an update file
        // cannot overwrite its main file.
        const std::string path = (dir_ / ("f" + std::to_string(files_.size()) + ".img")).string();
        std::string error;
        EXPECT_TRUE(numberdata::writeFile(source, path, &error)) << error;
        FILE* f = std::fopen(path.c_str(), "rb");
        EXPECT_NE(f, nullptr);
        files_.push_back(f);
        return f;
    }
    // Returns what addSearchFile returns: a positive id or a negative refusal. Without an update
    // the set gets a null stream and relies on the main file alone.
    int add(YellowSearchManager& manager, int type, const FileSource& main, const FileSource* update = nullptr) {
        return manager.addSearchFile({type, open(main), update ? open(*update) : nullptr});
    }
    std::filesystem::path dir_;
    std::vector<FILE*> files_;
};

TEST_F(YellowSearchTest, LookupsFollowTheRecordRules) {
    FileSource main;
    main.dataTime = 20260101;
    main.vips = {Vip{7, "认证商户", "v7"}, Vip{9, "", "v9"}};
    // The pairs "323456" with "+8610323456" and "12345678" with "+861012345678" show whether the
    // area code was cut: a wrong cut would find the "never asked" record instead of the whole
    // number.
    main.numbers = {
        record("10086", "中国移动", "carrier", "others", "7#1$"),
        record("95555", "hidden one"),
        record("95555", "kept one"),
        record("95533", "main loses"),
        record("400001", "crank others", "crank", "others"),
        record("400002", "crank ad", "crank", "promote sales"),
        record("400003", "fraud ad", "fraud", "promote sales"),
        record("400004", "unknown and zero keys", "shop", "others", "0#8#12x5#"),
        record("123456", "via 10, local 1"),
        record("323456", "never asked"),
        record("+8610323456", "via 10, local 3 whole"),
        record("12345678", "never asked"),
        record("+861012345678", "13 digits whole"),
        record("955888", "via 755, local 95"),
    };
    FileSource update;
    update.dataTime = 20260202;
    // The Hide record repeats every field of the main file's "hidden one", since hiding compares
    // whole payloads; "kept one" differs in its name and survives. "95588" exists only here, so
    // finding it proves that an Add record needs no counterpart in the main file.
    update.numbers = {
        record("95555", "hidden one", "shop", "others", "", Number::Hide),
        record("95533", "update wins", "shop", "others", "", Number::Add),
        record("95588", "only added", "bank", "others", "", Number::Add),
    };
    YellowSearchManager manager;
    ASSERT_EQ(1, add(manager, 1, main, &update));

    struct Case {
        const char* number;
        const char* name;  // nullptr: not found
        const char* type;
    } cases[] = {
        {"10086", "中国移动", "others"},
        {"95555", "kept one", "others"},
        {"95533", "update wins", "others"},
        {"95588", "only added", "others"},
        {"400001", "crank others", "crank"},
        {"400002", "crank ad", "promote sales"},
        {"400003", "fraud ad", "fraud"},
        {"+8610123456", "via 10, local 1", "others"},
        {"+8610323456", "via 10, local 3 whole", "others"},
        {"+861012345678", "13 digits whole", "others"},
        {"+86755955888", "via 755, local 95", "others"},
        {"10010", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        // A new result for each case keeps one lookup's values from passing for another's.
        YellowSearchResult result;
        const bool found = manager.queryNumber(&result, c.number) != 0;
        ASSERT_EQ(c.name != nullptr, found) << c.number;
        if (!found) continue;
        EXPECT_EQ(c.name, u8(result.name)) << c.number;
        EXPECT_EQ(c.type, u8(result.callerType)) << c.number;
        EXPECT_EQ(20260202u, result.versionTime) << "the update file's date";
    }

    YellowSearchResult shop;
    // The trailer "7#1$" must do two things in one pass: 7 selects the shop with id "v7", and the
    // "$" group sets the flag.
    ASSERT_TRUE(manager.queryNumber(&shop, "10086"));
    EXPECT_EQ("carrier", u8(shop.category));
    EXPECT_TRUE(shop.isVip);
    EXPECT_TRUE(shop.dollarFlag);
    EXPECT_EQ(7u, shop.vipKey);
    EXPECT_EQ("v7", u8(shop.vipID));
    EXPECT_EQ("认证商户", u8(shop.vipText));

    YellowSearchResult plain;
    // The shops are 7 and 9, but "0#8#12x5#" offers 0, 8 and 5 as keys and ends the 12 with an
    // "x", so no group selects a shop.
    ASSERT_TRUE(manager.queryNumber(&plain, "400004"));
    EXPECT_FALSE(plain.isVip) << "key 0, an unknown key and a group with another ending are ignored";
    EXPECT_FALSE(plain.dollarFlag);
}

TEST_F(YellowSearchTest, LongResultListsAreReadToTheEnd) {
    FileSource main;
    // 301 is one more than a slot's record array holds, so loading the last shop takes a second
    // round of the query.
    for (uint32_t key = 1; key <= 301; ++key)
        main.vips.push_back(Vip{key, "shop " + std::to_string(key), "id" + std::to_string(key)});
    main.numbers = {record("88880301", "last shop", "shop", "others", "301#")};
    // Six records of one number exceed the batch of five that the main-file lookup asks for. With
    // the first five hidden, "branch 6" is found only if the search goes on past the first batch.
    for (int i = 1; i <= 6; ++i) main.numbers.push_back(record("95501", "branch " + std::to_string(i)));
    FileSource update;
    for (int i = 1; i <= 5; ++i)
        update.numbers.push_back(record("95501", "branch " + std::to_string(i), "shop", "others", "", Number::Hide));

    YellowSearchManager manager;
    ASSERT_GT(add(manager, 1, main, &update), 0);
    YellowSearchResult behindHidden;
    ASSERT_TRUE(manager.queryNumber(&behindHidden, "95501")) << "a visible record behind five hidden ones";
    EXPECT_EQ("branch 6", u8(behindHidden.name));
    YellowSearchResult lastShop;
    ASSERT_TRUE(manager.queryNumber(&lastShop, "88880301"));
    EXPECT_TRUE(lastShop.isVip) << "the 301st verified shop";
    EXPECT_EQ("id301", u8(lastShop.vipID));
}

TEST_F(YellowSearchTest, UpdateFileReplacesAndDropsVerifiedShops) {
    FileSource main;
    main.vips = {Vip{1, "old", "a"}, Vip{2, "kept", "b"}, Vip{3, "dropped", "c"}};
    FileSource update;
    // Key 1 is both dropped and added, which is how a shop is replaced: the drop keeps "old" from
    // being stored over "new". Key 3 is only dropped and key 2 not mentioned, leaving two shops.
    update.vips = {Vip{1, "", "", true}, Vip{1, "new", "a2"}, Vip{3, "", "", true}};
    // Built without the manager, so the loaded map can be inspected directly; no version check
    // takes place here.
    tallis::YellowSearch set(open(main), open(update), 1, 1);
    ASSERT_TRUE(set.ok());
    ASSERT_EQ(2u, set.vipMap().size());
    EXPECT_EQ("new", u8(set.vipMap().at(1).vipText));
    EXPECT_EQ("a2", u8(set.vipMap().at(1).vipID));
    EXPECT_EQ("kept", u8(set.vipMap().at(2).vipText));
}

TEST_F(YellowSearchTest, VersionRecordsDecideWhetherASetIsKept) {
    FileSource good;
    good.numbers = {record("10000", "n")};
    // The variants copy `good` and change only the version, so a refusal can come from nothing
    // else.
    FileSource mainTwo = good;
    mainTwo.version = "2#1";
    FileSource noVersion = good;
    noVersion.version.reset();
    FileSource updateBad;
    // The first field is right and the second wrong, which shows that both are compared for an
    // update file.
    updateBad.version = "1#2";
    FileSource updateWithout;
    updateWithout.version.reset();

    YellowSearchManager manager;
    EXPECT_EQ(-1, add(manager, 1, mainTwo));
    EXPECT_EQ(-1, add(manager, 2, noVersion));
    EXPECT_EQ(-2, add(manager, 2, good, &updateBad));
    EXPECT_EQ(-1, add(manager, 3, good)) << "neither national nor city";
    // The 64 bytes give the stream a positive length, so it passes the empty-file check and has to
    // be refused for its content. This stream is not in files_, so the test closes it itself.
    std::vector<uint8_t> junk(64, 0x5a);
    FILE* broken = fmemopen(junk.data(), junk.size(), "rb");
    EXPECT_EQ(-1, manager.addSearchFile({2, broken, nullptr}));
    std::fclose(broken);
    // Five refusals came before, yet the id is 1. The missing update version is no obstacle,
    // unlike the missing main version above.
    EXPECT_EQ(1, add(manager, 2, good, &updateWithout)) << "refusals consume no id";
}

TEST_F(YellowSearchTest, ManagerAsksNationalThenCitiesInIdOrder) {
    // Every set holds the same number under a different name, so the name found tells which set
    // answered. An empty location leaves the generator's default in place.
    auto set = [](const std::string& name, std::vector<std::string> location = {}) {
        FileSource f;
        f.numbers = {record("12345", name)};
        if (!location.empty()) f.location = location;
        return f;
    };
    YellowSearchManager manager;
    const int cityA = add(manager, 2, set("city a", {"+86", "0755", "深圳"}));
    const int cityB = add(manager, 2, set("city b"));
    const int national = add(manager, 1, set("national"));
    // Both kinds of set draw from one id sequence. The national set comes last here and still
    // answers first, so its precedence does not depend on its id.
    EXPECT_EQ((std::vector<int>{1, 2, 3}), (std::vector<int>{cityA, cityB, national}));

    YellowSearchResult result;
    ASSERT_TRUE(manager.queryNumber(&result, "12345"));
    EXPECT_EQ("national", u8(result.name));
    // A second national set takes the place of the first under a new id, and the old id is not
    // reused.
    const int replacement = add(manager, 1, set("national 2"));
    EXPECT_EQ(4, replacement);
    EXPECT_EQ(4, manager.nationalId());
    ASSERT_TRUE(manager.queryNumber(&result, "12345"));
    EXPECT_EQ("national 2", u8(result.name));

    // Deleting the replacement does not bring "national" back, so the cities are asked, lowest id
    // first. The unknown id 99 also returns 1 and must leave the sets as they are.
    EXPECT_EQ(1, manager.deleteSearchFile(replacement));
    EXPECT_EQ(1, manager.deleteSearchFile(99));
    ASSERT_TRUE(manager.queryNumber(&result, "12345"));
    EXPECT_EQ("city a", u8(result.name));
    manager.deleteSearchFile(cityA);
    ASSERT_TRUE(manager.queryNumber(&result, "12345"));
    EXPECT_EQ("city b", u8(result.name));
    EXPECT_EQ(1u, manager.citySetCount());

    tallis::YellowSearch city(open(set("x", {"+86", "0755", "深圳"})), nullptr, 2, 9);
    EXPECT_EQ((std::vector<std::string>{"+86", "0755", "深圳"}), city.location());
    // A national set gets the fixed location "+86" without reading a record, while the city set
    // above returns the three stored fields.
    tallis::YellowSearch nation(open(set("x")), nullptr, 1, 10);
    EXPECT_EQ("+86", nation.location()[0]);
    // With no main file a lookup answers false before reading anything.
    tallis::YellowSearch withoutMain(nullptr, nullptr, 2, 11);
    EXPECT_FALSE(withoutMain.query(&result, "12345"));
}

}  // namespace
