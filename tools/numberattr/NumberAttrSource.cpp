/*
 * Turns libphonenumber's offline descriptions and the number core's carrier table into key and
 * value records for a lookup by number prefix. collectRecords gathers them in one sorted map:
 * countries first, then area codes, then mobile segments. The area codes must precede the mobile
 * blocks, since a block finds its area code by looking up its description among theirs. Each
 * mobile segment is expanded into 10000 leaves, and compressPrefixes folds these back into the
 * prefixes where the value changes. addEntry joins what different passes say about one key, so a
 * carrier and a place can share a record.
 */
#include "tools/numberattr/NumberAttrSource.h"

#include <phonenumbers/geocoding/phonenumber_offline_geocoder.h>
#include <phonenumbers/phonenumberutil.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cstdint>
#include <set>

#include "tallis/number/ChinaMobile.h"

namespace numberattr {

namespace {

using i18n::phonenumbers::PhoneNumberOfflineGeocoder;
using i18n::phonenumbers::PhoneNumberUtil;

bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// Removes the suffix at most once. The result is a view into the caller's text and must not
// outlive it.
std::string_view stripSuffix(std::string_view text, std::string_view suffix) {
    if (text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix) {
        text.remove_suffix(suffix.size());
    }
    return text;
}

// Autonomous regions, named without the "自治区" that the descriptions leave out.
constexpr std::string_view kRegions[] = {"内蒙古", "广西", "西藏", "宁夏", "新疆"};

// "西安市、咸阳市、咸阳" → "西安、咸阳": every city of a list without its "市",
// each named once.
std::string cityList(std::string_view text) {
    constexpr std::string_view kSeparator = "、";
    std::vector<std::string> cities;
    while (true) {
        const size_t end = text.find(kSeparator);
        std::string city(stripSuffix(text.substr(0, end), "市"));
        // Duplicates are compared after the suffix is gone, so "襄樊市、襄樊市" gives "襄樊". An empty text
        // yields one empty city, which is dropped here, and the result is empty.
        if (!city.empty() && std::find(cities.begin(), cities.end(), city) == cities.end()) cities.push_back(city);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + kSeparator.size());
    }
    std::string out;
    for (const std::string& city : cities) out += (out.empty() ? "" : std::string(kSeparator)) + city;
    return out;
}

std::string countryName(const std::string& region, const icu::Locale& language) {
    icu::UnicodeString name;
    icu::Locale("", region.c_str()).getDisplayCountry(language, name);
    std::string out;
    name.toUTF8String(out);
    return out;
}

// Writes all three items in a fixed order even when they are empty, because sharedValue compares
// items by position.
std::string areaItems(const AreaParts& parts, const std::string& areaCode) {
    return "a1:" + parts.province + ";a2:" + parts.city + ";ac:" + areaCode;
}

// A key met for the first time starts with an empty value; later items are appended after ";",
// never replacing what is there.
void addEntry(std::map<std::string, std::string>& entries, const std::string& key, const std::string& items) {
    std::string& value = entries[key];
    value += value.empty() ? items : ";" + items;
}

}  // namespace

// Tries "省" first, then the listed regions, then keeps the text as one name. "内蒙古呼和浩特市" has no "省"
// but begins with "内蒙古", so "呼和浩特市" is left for cityList, which returns "呼和浩特".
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
            // A municipality ("北京市"), or a text whose parts cannot be told
            // apart: kept whole, each listed name without its "市".
            parts.province = cityList(description);
            return parts;
        }
    }
    parts.city = cityList(rest);
    return parts;
}

// An empty result makes collectRecords ask again for each four-digit block of the segment.
std::string carrierOfSegment(int segment) {
    return tallis::chinaCarrierName(tallis::chinaCarrierOf(std::to_string(segment)));
}

namespace {

using Leaves = std::map<std::string, std::string>;
using Items = std::vector<std::pair<std::string, std::string>>;

// "a1:江苏;a2:常州" → {{"a1", "江苏"}, {"a2", "常州"}}; a text without ":" is one
// item without name.
Items splitItems(std::string_view text) {
    Items items;
    while (true) {
        const size_t end = text.find(';');
        const std::string_view item = text.substr(0, end);
        // Only the first colon separates, so a value may contain further ones.
        const size_t colon = item.find(':');
        if (colon == std::string_view::npos)
            items.emplace_back(std::string(), std::string(item));
        else
            items.emplace_back(std::string(item.substr(0, colon)), std::string(item.substr(colon + 1)));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return items;
}

// An item whose value was cleared is still written, as "a2:". That keeps the positions equal and
// lets a longer key blank out what a shorter one says.
std::string joinItems(const Items& items) {
    std::string out;
    for (const auto& [name, value] : items) {
        if (!out.empty()) out += ';';
        out += name.empty() ? value : name + ":" + value;
    }
    return out;
}

// The items every leaf agrees on; an item on which they differ is kept empty.
std::string sharedValue(Leaves::const_iterator begin, Leaves::const_iterator end) {
    // The first leaf is the template, so the range must not be empty. "a1:江苏;a2:常州;ac:86519" and
    // "a1:江苏;a2:无锡;ac:86510" share "a1:江苏;a2:;ac:".
    Items shared = splitItems(begin->second);
    for (auto it = std::next(begin); it != end; ++it) {
        if (it->second == begin->second) continue;
        const Items items = splitItems(it->second);
        for (size_t i = 0; i < shared.size(); ++i) {
            // A cleared item cannot come back: a later leaf either has it empty too or clears it
            // again.
            if (i >= items.size() || items[i].first != shared[i].first || items[i].second != shared[i].second)
                shared[i].second.clear();
        }
    }
    return joinItems(shared);
}

// Visits the prefix tree from the top, parent before children. The range holds exactly the leaves
// beginning with prefix, and inherited is the value of the nearest shorter entry; it is passed by
// value because each node may change it for its own children only.
void compress(Leaves::const_iterator begin, Leaves::const_iterator end, const std::string& prefix,
              std::string inherited, std::vector<std::pair<std::string, std::string>>& out) {
    if (begin == end) return;
    const std::string value = sharedValue(begin, end);
    if (value != inherited) {
        out.emplace_back(prefix, value);
        inherited = value;
    }
    // The prefix is now a whole leaf key. Going on would cut the same key again and recurse
    // without end, which is also why all keys need one length.
    if (begin->first.size() == prefix.size()) return;
    // Every leaf agrees: nothing below differs.
    if (std::all_of(begin, end, [&](const auto& leaf) { return leaf.second == value; })) return;
    // Sorted keys put the leaves of one next digit side by side, so each child is a contiguous
    // range. A digit without leaves gets no child and no entry.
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
    // Several regions can share a calling code, as the United States and Canada share +1; the set
    // leaves one entry for it.
    for (const std::string& region : regions) codes.insert(util.GetCountryCodeForRegion(region));
    for (int code : codes) {
        std::string region;
        util.GetRegionCodeForCountryCode(code, &region);
        // "001" is libphonenumber's region for calling codes that belong to no single country.
        if (region.empty() || region == "001") continue;
        addEntry(entries, "+" + std::to_string(code), "c:" + countryName(region, chinese));
    }
    // Where it knows no finer area, the geocoder can answer with the country's name; describe
    // turns that answer into an empty text.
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
        // Eight filler digits complete a sample number: 519 becomes 51912345678. Codes without a
        // description are skipped below, so the loops above may list unassigned ones.
        const std::string description = describe(std::stoull(code + "12345678"));
        if (description.empty()) continue;
        addEntry(entries, "+86" + code, areaItems(splitDescription(description), "86" + code));
        // emplace keeps the first code when several share a description, which is the lowest one.
        codeOfDescription.emplace(description, "86" + code);
    }

    // Mobile blocks of seven digits, segments 130 to 199.
    const std::string none = areaItems({}, "");
    for (int segment = 130; segment <= 199; ++segment) {
        Leaves leaves;
        bool any = false;
        for (int block = 0; block < 10000; ++block) {
            // Segment 138 and block 13 give 1380013, described through the sample number
            // 13800130000. As segments start at 130, the keys have seven digits without padding.
            const uint64_t prefix = static_cast<uint64_t>(segment) * 10000 + block;
            const std::string description = describe(prefix * 10000);
            std::string value = none;
            if (!description.empty()) {
                // The match is on the whole description, so a block whose text no area code has
                // keeps its place but gets an empty "ac".
                auto code = codeOfDescription.find(description);
                value = areaItems(splitDescription(description), code == codeOfDescription.end() ? "" : code->second);
                any = true;
            }
            leaves.emplace("+86" + std::to_string(prefix), std::move(value));
        }
        const std::string root = "+86" + std::to_string(segment);
        const std::string carrier = carrierOfSegment(segment);
        if (!carrier.empty()) addEntry(entries, root, "tc:" + carrier);
        // Segments shared by carriers name them by block.
        for (int digit = 0; digit <= 9 && carrier.empty(); ++digit) {
            const std::string block = std::to_string(segment) + char('0' + digit);
            const char* name = tallis::chinaCarrierName(tallis::chinaCarrierOf(block));
            if (*name) addEntry(entries, "+86" + block, std::string("tc:") + name);
        }
        // With no description in the segment all leaves equal none, and compressing them would
        // yield nothing.
        if (!any) continue;
        for (auto& [key, items] : compressPrefixes(leaves, root, none)) addEntry(entries, key, items);
    }

    std::vector<datafile_writer::Record> records;
    records.reserve(entries.size());
    for (auto& [key, value] : entries) records.emplace_back(key, value);
    return records;
}

}  // namespace numberattr
