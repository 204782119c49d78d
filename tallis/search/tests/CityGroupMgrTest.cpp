#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "platform/base/Utf.h"
#include "tallis/search/CityGroupMgr.h"

using namespace tallis;

namespace {

// A number core of a few rules: "+" numbers and 11-digit mainland mobiles
// normalise to "+86…"; 8-digit numbers stay local.
class FakeNumber : public ICityNumber {
public:
    FakeNumber(std::string normalized, std::string format)
        : normalized_(std::move(normalized)), format_(std::move(format)) {}
    std::string getNormalizedNumber() const override { return normalized_; }
    std::string getTransformFormat() const override { return format_; }

private:
    std::string normalized_, format_;
};

class FakeNumbers : public ICityNumberSource {
public:
    std::unique_ptr<ICityNumber> newPhoneNumber(const std::string& number, int numberType) override {
        EXPECT_EQ(0, numberType);
        asked.push_back(number);
        if (number[0] == '+') return std::make_unique<FakeNumber>(number, "{+}");
        if (number.size() == 11 && number[0] == '1') return std::make_unique<FakeNumber>("+86" + number, "{O}");
        return std::make_unique<FakeNumber>(number, "{L}");
    }
    bool queryNumberAttribution(const std::string& number, std::string& area1, std::string& area2) override {
        lookups.push_back(number);
        auto it = areas.find(number.substr(0, std::min<size_t>(number.size(), 6)));
        if (it == areas.end()) return false;
        area1 = it->second.first;
        area2 = it->second.second;
        return true;
    }
    std::string simCountryCode() override { return sim; }
    std::string callingCodeOfCountry(const std::string& country) override {
        return country == "CN" ? "86" : country == "US" ? "1" : "";
    }

    std::string sim = "CN";
    std::map<std::string, std::pair<std::string, std::string>> areas = {
        {"+86138", {"\xe5\xb9\xbf\xe4\xb8\x9c", "\xe5\xb9\xbf\xe5\xb7\x9e"}},  // 广东, 广州
        {"+86139", {"\xe5\x8c\x97\xe4\xba\xac", ""}},                          // 北京, no level 2
        {"+14155", {"California", "San Francisco"}},
        {"87654321", {"x", "y"}},
    };
    std::vector<std::string> lookups;
    std::vector<std::string> asked;  // every number given to newPhoneNumber
};

std::vector<std::pair<std::string, int>> groups(CityGroupMgr& mgr) {
    std::vector<CityResult> records(static_cast<size_t>(mgr.getGroupCount()));
    std::vector<CityResult*> pointers;
    for (auto& r : records) pointers.push_back(&r);
    mgr.getCityResults(pointers.data(), static_cast<int>(pointers.size()));
    std::vector<std::pair<std::string, int>> out;
    for (CityResult* r : pointers) out.emplace_back(r->name(), r->count());
    return out;
}

}  // namespace

TEST(CityGroups, FilesNumbersByCity) {
    auto numbers = std::make_shared<FakeNumbers>();
    CityGroupMgr mgr(numbers);
    std::string name;
    struct {
        std::string number;
        std::string group;
    } rows[] = {
        {"10086", "Others"},
        {"13800138000", "\xe5\xb9\xbf\xe5\xb7\x9e"},
        {"13900139000", "\xe5\x8c\x97\xe4\xba\xac"},
        {"+14155550100", "Foreigners"},
        {"13700137000", "Others"},  // no attribution
        {"87654321", "Others"},     // kept local: looked up as given, not a "+" form
    };
    for (const auto& r : rows) {
        mgr.getCityName(name, r.number);
        EXPECT_EQ(r.group, name) << r.number;
    }
    EXPECT_EQ("87654321", numbers->lookups.back());
    numbers->sim = "US";
    mgr.getCityName(name, "+14155550100");
    EXPECT_EQ("San Francisco", name);
    mgr.getCountryCallingCode(name, "CN");
    EXPECT_EQ("86", name);
}

TEST(CityGroups, GroupsAndResults) {
    CityGroupMgr mgr(std::make_shared<FakeNumbers>());
    mgr.addNumber(1, 2, u"13800138000");
    mgr.addNumber(1, 3, u"13800138001");  // same contact, same city
    mgr.addNumber(2, 4, u"13800138002");
    mgr.addNumber(3, 5, u"10086");
    mgr.addNumber(4, 6, u"+14155550100");
    mgr.addNumber(5, 7, u"13900139000");
    const std::string guangzhou = "\xe5\xb9\xbf\xe5\xb7\x9e", beijing = "\xe5\x8c\x97\xe4\xba\xac";
    EXPECT_EQ(4, mgr.getGroupCount());
    EXPECT_EQ(
        (std::vector<std::pair<std::string, int>>{{"Others", 1}, {guangzhou, 2}, {beijing, 1}, {"Foreigners", 1}}),
        groups(mgr));

    std::vector<CityResult> one(1);
    CityResult* p = &one[0];
    mgr.getCityResults(&p, 1);
    EXPECT_EQ(u"Foreigners", one[0].name16());  // the first group by the bytes of its name
    EXPECT_EQ(1, one[0].count());

    mgr.deleteNumber(5, 7);  // the only Beijing number
    EXPECT_EQ(3, mgr.getGroupCount());
    mgr.deleteNumber(9, 99);  // never filed
    mgr.addNumber(6, 8, u"13900139000");
    mgr.deleteNumber(6, 8);
    EXPECT_EQ((std::vector<std::pair<std::string, int>>{{"Others", 1}, {guangzhou, 2}, {"Foreigners", 1}}),
              groups(mgr));
}

TEST(CityGroups, WithoutNumberCoreEverythingIsOthers) {
    CityGroupMgr mgr;
    mgr.addNumber(1, 2, u"13800138000");
    EXPECT_EQ((std::vector<std::pair<std::string, int>>{{"Others", 1}}), groups(mgr));
}

// The city groups' names and numbers go through the shared decoder: one U+FFFD for each
// byte that starts no valid sequence.
TEST(CityGroups, Utf8Conversions) {
    EXPECT_EQ("a\xc3\xa9\xe5\xbc\xa0", platform::text::fromUtf16(u"a\u00E9\u5F20"));
    EXPECT_EQ(u"a\u00E9\u5F20", platform::text::toUtf16("a\xc3\xa9\xe5\xbc\xa0"));
    EXPECT_EQ(u"\uFFFDa\uFFFD\uFFFD", platform::text::toUtf16("\xff"
                                                              "a\xe5\xbc"));
    EXPECT_EQ(u"\uFFFD", CityGroup("\xff").name16());
}

// Many numbers (the filings grow), a phone id filed again (it moves), ids wider than 32
// bits, and a group that empties and comes back, against a model of the groups.
TEST(CityGroups, FilingsAgreeWithAModel) {
    CityGroupMgr mgr(std::make_shared<FakeNumbers>());
    const std::u16string guangzhou = u"13800138000", beijing = u"13900139000", other = u"10086";
    const std::string guangzhouName = "\xe5\xb9\xbf\xe5\xb7\x9e", beijingName = "\xe5\x8c\x97\xe4\xba\xac";
    std::map<long, std::pair<long, std::string>> filed;  // phone id: contact, group
    auto file = [&](long contact, long phone, const std::u16string& number) {
        mgr.addNumber(contact, phone, number);
        filed[phone] = {contact, number == guangzhou ? guangzhouName
                                 : number == beijing ? beijingName
                                                     : std::string("Others")};
    };
    auto unfile = [&](long phone) {
        mgr.deleteNumber(0, phone);
        filed.erase(phone);
    };
    auto expected = [&] {
        std::map<std::string, std::set<long>> contacts;
        for (const auto& [phone, f] : filed) contacts[f.second].insert(f.first);
        return contacts;
    };
    auto actual = [&] {
        std::vector<CityResult> records(static_cast<size_t>(mgr.getGroupCount()));
        std::vector<CityResult*> pointers;
        for (auto& r : records) pointers.push_back(&r);
        mgr.getCityResults(pointers.data(), static_cast<int>(pointers.size()));
        std::map<std::string, std::set<long>> contacts;
        for (CityResult* r : pointers) contacts[r->name()] = r->contacts();
        return contacts;
    };
    for (long i = 0; i < 2000; ++i) file(i / 3, i * 7 + 1, i % 4 == 0 ? beijing : i % 4 == 1 ? guangzhou : other);
    EXPECT_EQ(expected(), actual());
    file(9, 1, guangzhou);  // filed as Beijing (i = 0): moves
    const long wide = 1L << 40;
    file(1L << 35, wide, beijing);
    file(5, -wide, other);
    file(1L << 36, 3, guangzhou);  // a 32-bit phone id of a wide contact
    EXPECT_EQ(expected(), actual());
    file(7, 3, other);         // from the wide filings back to the flat table
    file(1L << 37, 8, other);  // from the flat table to the wide filings
    file(1L << 37, 8, other);  // again, to the same group
    file(4, 36, guangzhou);    // i = 5: the same group, another contact
    EXPECT_EQ(expected(), actual());
    for (long i = 0; i < 2000; i += 4) unfile(i * 7 + 1);  // every Beijing number but the wide one
    unfile(wide);
    EXPECT_EQ(2, mgr.getGroupCount());
    EXPECT_EQ(expected(), actual());
    file(1, 100000, beijing);  // the group comes back
    unfile(-wide);
    unfile(424242);  // never filed
    EXPECT_EQ(3, mgr.getGroupCount());
    EXPECT_EQ(expected(), actual());
}

// A launch adds every number; their cities are looked up only when the groups are first
// asked for. The groups answer alike whether asked before the changes (each number filed
// as it comes), between them, or only after them.
TEST(CityGroups, FiledWhenFirstAskedForWithTheSameAnswers) {
    struct Op {
        bool add;
        long contact, phone;
        std::u16string number;
    };
    const std::vector<Op> launch = {
        {true, 1, 2, u"13800138000"}, {true, 1, 3, u"13900139000"},  {true, 2, 4, u"13800138001"},
        {true, 3, 5, u"10086"},       {true, 4, 6, u"+14155550100"}, {true, 1L << 35, 1L << 40, u"13900139001"},
    };
    const struct {
        const char* what;
        std::vector<Op> changes;
    } cases[] = {
        {"none", {}},
        {"add", {{true, 5, 7, u"13800138002"}, {true, 6, 8, u"+14155550101"}}},
        {"remove", {{false, 1, 3, {}}, {false, 0, 1L << 40, {}}, {false, 9, 99, {}}}},  // Beijing empties
        {"replace", {{true, 7, 4, u"13900139002"}, {true, 2, 5, u"13800138003"}, {true, 8, 1L << 40, u"10010"}}},
        {"remove and add back", {{false, 4, 6, {}}, {true, 4, 6, u"13800138004"}, {true, 4, 6, u"+14155550102"}}},
    };
    auto apply = [](CityGroupMgr& mgr, const std::vector<Op>& ops) {
        for (const auto& op : ops)
            if (op.add)
                mgr.addNumber(op.contact, op.phone, op.number);
            else
                mgr.deleteNumber(op.contact, op.phone);
    };
    using Answer = std::vector<std::pair<std::string, std::set<long>>>;
    auto answer = [](CityGroupMgr& mgr) {
        std::vector<CityResult> records(static_cast<size_t>(mgr.getGroupCount()));
        std::vector<CityResult*> pointers;
        for (auto& r : records) pointers.push_back(&r);
        mgr.getCityResults(pointers.data(), static_cast<int>(pointers.size()));
        Answer out;
        for (CityResult* r : pointers) out.emplace_back(r->name(), r->contacts());
        return out;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Asked before anything is added: every number filed as it comes.
        CityGroupMgr early(std::make_shared<FakeNumbers>());
        EXPECT_EQ(Answer{}, answer(early));
        apply(early, launch);
        apply(early, c.changes);
        // Asked after the launch, before the changes.
        auto numbers = std::make_shared<FakeNumbers>();
        CityGroupMgr between(numbers);
        apply(between, launch);
        EXPECT_TRUE(numbers->lookups.empty());
        const Answer launched = answer(between);
        EXPECT_EQ(5u, numbers->lookups.size());  // each number of seven digits or more, once
        apply(between, c.changes);
        // Asked only after the changes.
        numbers = std::make_shared<FakeNumbers>();
        CityGroupMgr late(numbers);
        apply(late, launch);
        apply(late, c.changes);
        EXPECT_TRUE(numbers->lookups.empty());
        const Answer expected = answer(early);
        EXPECT_EQ(expected, answer(between));
        EXPECT_EQ(expected, answer(late));
        EXPECT_EQ(expected, answer(late));  // asked again: nothing filed twice
        if (c.changes.empty()) EXPECT_EQ(expected, launched);
    }
    // The launch's groups themselves.
    CityGroupMgr mgr(std::make_shared<FakeNumbers>());
    apply(mgr, launch);
    EXPECT_EQ((Answer{{"Others", {3}},
                      {"\xe5\x8c\x97\xe4\xba\xac", {1, 1L << 35}},
                      {"\xe5\xb9\xbf\xe5\xb7\x9e", {1, 2}},
                      {"Foreigners", {4}}}),
              answer(mgr));
}

// Numbers waiting for the first asking are read back as they were added: text outside
// ASCII, a lone surrogate, a text longer than a byte's count, numbers replaced over and over
// (their text written afresh), deleted, and moved between 32-bit and wide contacts.
TEST(CityGroups, WaitingNumbersAreLookedUpAsAdded) {
    CityGroupMgr early(std::make_shared<FakeNumbers>());
    auto numbers = std::make_shared<FakeNumbers>();
    CityGroupMgr late(numbers);
    EXPECT_EQ(0, early.getGroupCount());
    std::map<long, std::string> current;  // phone id: its number as looked up
    auto add = [&](long contact, long phone, const std::u16string& number) {
        early.addNumber(contact, phone, number);
        late.addNumber(contact, phone, number);
        current[phone] = platform::text::fromUtf16(number);
    };
    auto remove = [&](long phone) {
        early.deleteNumber(0, phone);
        late.deleteNumber(0, phone);
        current.erase(phone);
    };
    const long wide = 1L << 40;
    add(1, 2, u"+8613800138000");
    add(2, 3, u"+86 138\u00A0\uFF10\uFF10\uFF11");  // a no-break space and full-width digits
    add(3, 4, std::u16string(u"1380013") + u'\xD800' + u"8000");
    add(4, 5, u"+1415" + std::u16string(300, u'5'));
    for (long round = 0; round < 3000; ++round) add(5 + round % 2, 6, round % 3 ? u"13800138000" : u"13900139000");
    add(7, 7, u"13900139001");
    add(1L << 35, 7, u"13900139002");  // to a wide contact
    add(8, 7, u"13800138002");         // and back
    add(9, wide, u"+14155550100");
    add(9, wide, u"13800138003");
    add(10, 8, u"10086");
    add(11, 9, u"13800138004");
    remove(9);
    remove(wide);
    remove(99);  // never added
    EXPECT_TRUE(numbers->asked.empty());
    std::vector<CityResult> a(4), b(4);
    std::vector<CityResult*> pa, pb;
    for (size_t i = 0; i < 4; ++i) {
        pa.push_back(&a[i]);
        pb.push_back(&b[i]);
    }
    ASSERT_EQ(early.getGroupCount(), late.getGroupCount());
    early.getCityResults(pa.data(), 4);
    late.getCityResults(pb.data(), 4);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(pa[i]->name(), pb[i]->name()) << i;
        EXPECT_EQ(pa[i]->contacts(), pb[i]->contacts()) << i;
    }
    std::vector<std::string> expected;
    for (const auto& [phone, number] : current)
        if (number.size() >= 7) expected.push_back(number);
    std::sort(expected.begin(), expected.end());
    std::sort(numbers->asked.begin(), numbers->asked.end());
    EXPECT_EQ(expected, numbers->asked);  // each number once, byte for byte
}
