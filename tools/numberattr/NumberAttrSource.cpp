#include "tools/numberattr/NumberAttrSource.h"

#include <phonenumbers/geocoding/phonenumber_offline_geocoder.h>
#include <phonenumbers/phonenumberutil.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <cstdint>
#include <set>

namespace numberattr {

namespace {

using i18n::phonenumbers::PhoneNumberOfflineGeocoder;
using i18n::phonenumbers::PhoneNumberUtil;

bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

std::string_view stripSuffix(std::string_view text, std::string_view suffix) {
    if (text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix) {
        text.remove_suffix(suffix.size());
    }
    return text;
}

// Autonomous regions, named without the "自治区" that the descriptions leave out.
constexpr std::string_view kRegions[] = {"内蒙古", "广西", "西藏", "宁夏", "新疆"};

struct SegmentCarrier {
    int segment;
    const char* carrier;
};

constexpr SegmentCarrier kCarriers[] = {
    {134, "移动"}, {135, "移动"}, {136, "移动"}, {137, "移动"}, {138, "移动"}, {139, "移动"}, {147, "移动"},
    {150, "移动"}, {151, "移动"}, {152, "移动"}, {157, "移动"}, {158, "移动"}, {159, "移动"}, {172, "移动"},
    {178, "移动"}, {182, "移动"}, {183, "移动"}, {184, "移动"}, {187, "移动"}, {188, "移动"}, {195, "移动"},
    {197, "移动"}, {198, "移动"}, {130, "联通"}, {131, "联通"}, {132, "联通"}, {145, "联通"}, {155, "联通"},
    {156, "联通"}, {166, "联通"}, {167, "联通"}, {171, "联通"}, {175, "联通"}, {176, "联通"}, {185, "联通"},
    {186, "联通"}, {196, "联通"}, {133, "电信"}, {149, "电信"}, {153, "电信"}, {173, "电信"}, {177, "电信"},
    {180, "电信"}, {181, "电信"}, {189, "电信"}, {190, "电信"}, {191, "电信"}, {193, "电信"}, {199, "电信"},
    {192, "广电"},
};

std::string countryName(const std::string& region, const icu::Locale& language) {
    icu::UnicodeString name;
    icu::Locale("", region.c_str()).getDisplayCountry(language, name);
    std::string out;
    name.toUTF8String(out);
    return out;
}

std::string areaItems(const AreaParts& parts, const std::string& areaCode) {
    return "a1:" + parts.province + ";a2:" + parts.city + ";ac:" + areaCode;
}

void addEntry(std::map<std::string, std::string>& entries, const std::string& key, const std::string& items) {
    std::string& value = entries[key];
    value += value.empty() ? items : ";" + items;
}

}  // namespace

AreaParts splitDescription(std::string_view description) {
    AreaParts parts;
    std::string_view rest;
    const size_t province = description.find("省");
    if (province != std::string_view::npos) {
        parts.province = std::string(description.substr(0, province));
        rest = description.substr(province + std::string_view("省").size());
    } else {
        bool region = false;
        for (std::string_view name : kRegions) {
            if (startsWith(description, name)) {
                parts.province = std::string(name);
                rest = description.substr(name.size());
                region = true;
                break;
            }
        }
        if (!region) {
            parts.province = std::string(stripSuffix(description, "市"));
            return parts;
        }
    }
    parts.city = std::string(stripSuffix(rest, "市"));
    return parts;
}

std::string carrierOfSegment(int segment) {
    for (const SegmentCarrier& c : kCarriers) {
        if (c.segment == segment) return c.carrier;
    }
    return std::string();
}

namespace {

using Leaves = std::map<std::string, std::string>;

void compress(Leaves::const_iterator begin, Leaves::const_iterator end, const std::string& prefix,
              std::string inherited, std::vector<std::pair<std::string, std::string>>& out) {
    if (begin == end) return;
    std::map<std::string, size_t> counts;
    for (auto it = begin; it != end; ++it) ++counts[it->second];
    const std::string* best = nullptr;
    size_t bestCount = 0;
    for (const auto& [value, count] : counts) {
        if (count > bestCount) {
            best = &value;
            bestCount = count;
        }
    }
    if (*best != inherited) {
        out.emplace_back(prefix, *best);
        inherited = *best;
    }
    if (begin->first.size() == prefix.size()) return;
    auto childBegin = begin;
    while (childBegin != end) {
        const std::string child = childBegin->first.substr(0, prefix.size() + 1);
        auto childEnd = childBegin;
        while (childEnd != end && startsWith(childEnd->first, child)) ++childEnd;
        compress(childBegin, childEnd, child, inherited, out);
        childBegin = childEnd;
    }
}

}  // namespace

std::vector<std::pair<std::string, std::string>> compressPrefixes(const Leaves& leaves, const std::string& root,
                                                                  const std::string& inherited) {
    std::vector<std::pair<std::string, std::string>> out;
    compress(leaves.begin(), leaves.end(), root, inherited, out);
    return out;
}

std::vector<datafile_writer::Record> collectRecords() {
    const PhoneNumberUtil& util = *PhoneNumberUtil::GetInstance();
    PhoneNumberOfflineGeocoder geocoder;
    const icu::Locale chinese("zh");
    std::map<std::string, std::string> entries;

    // Countries: one entry per calling code, named after its main region.
    std::set<std::string> regions;
    util.GetSupportedRegions(&regions);
    std::set<int> codes;
    for (const std::string& region : regions) codes.insert(util.GetCountryCodeForRegion(region));
    for (int code : codes) {
        std::string region;
        util.GetRegionCodeForCountryCode(code, &region);
        if (region.empty() || region == "001") continue;
        addEntry(entries, "+" + std::to_string(code), "c:" + countryName(region, chinese));
    }
    const std::string china = countryName("CN", chinese);

    i18n::phonenumbers::PhoneNumber number;
    number.set_country_code(86);
    auto describe = [&](uint64_t national) {
        number.set_national_number(national);
        std::string text = geocoder.GetDescriptionForValidNumber(number, chinese);
        return text == china ? std::string() : text;
    };

    // Area codes: 10, 20 to 29, then the three-digit codes 300 to 999.
    std::vector<std::string> areaCodes = {"10"};
    for (int code = 20; code <= 29; ++code) areaCodes.push_back(std::to_string(code));
    for (int code = 300; code <= 999; ++code) areaCodes.push_back(std::to_string(code));
    std::map<std::string, std::string> codeOfDescription;
    for (const std::string& code : areaCodes) {
        const std::string description = describe(std::stoull(code + "12345678"));
        if (description.empty()) continue;
        addEntry(entries, "+86" + code, areaItems(splitDescription(description), "86" + code));
        codeOfDescription.emplace(description, "86" + code);
    }

    // Mobile blocks of seven digits, segments 130 to 199.
    const std::string none = areaItems({}, "");
    for (int segment = 130; segment <= 199; ++segment) {
        Leaves leaves;
        bool any = false;
        for (int block = 0; block < 10000; ++block) {
            const uint64_t prefix = static_cast<uint64_t>(segment) * 10000 + block;
            const std::string description = describe(prefix * 10000);
            std::string value = none;
            if (!description.empty()) {
                auto code = codeOfDescription.find(description);
                value = areaItems(splitDescription(description), code == codeOfDescription.end() ? "" : code->second);
                any = true;
            }
            leaves.emplace("+86" + std::to_string(prefix), std::move(value));
        }
        const std::string root = "+86" + std::to_string(segment);
        const std::string carrier = carrierOfSegment(segment);
        if (!carrier.empty()) addEntry(entries, root, "tc:" + carrier);
        if (!any) continue;
        for (auto& [key, items] : compressPrefixes(leaves, root, none)) addEntry(entries, key, items);
    }

    std::vector<datafile_writer::Record> records;
    records.reserve(entries.size());
    for (auto& [key, value] : entries) records.emplace_back(key, value);
    return records;
}

}  // namespace numberattr
