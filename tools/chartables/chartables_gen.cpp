// Generates the constant character tables of the contact search engine:
// case folding, keypad digits, Mandarin readings (primary and second),
// section letters and the non-letter lists. Source data: UnicodeData.txt,
// DerivedAge.txt and Unihan_Readings.txt.bz2 of Debian's unicode-data, with
// our own rows below taking precedence where the readings are chosen on
// purpose. Every table's size is checked before anything is written.
//
// Usage: chartables_gen UnicodeData.txt DerivedAge.txt Unihan_Readings.txt.bz2 out.cpp

#include <bzlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kMaxBmp = 0x10000;
constexpr uint32_t kCjkFirst = 0x4E00;
constexpr uint32_t kCjkLastReading = 0x9FA4;  // the reading table stops here
constexpr uint32_t kCjkLast = 0x9FA5;

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "chartables_gen: %s\n", what.c_str());
    std::exit(1);
}

// ---------------------------------------------------------------------------
// UTF-8 helpers

std::vector<uint32_t> decodeUtf8(const std::string& s) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        uint32_t cp;
        int extra;
        if (c < 0x80) {
            cp = c;
            extra = 0;
        } else if ((c >> 5) == 6) {
            cp = c & 0x1F;
            extra = 1;
        } else if ((c >> 4) == 14) {
            cp = c & 0x0F;
            extra = 2;
        } else if ((c >> 3) == 30) {
            cp = c & 0x07;
            extra = 3;
        } else
            fail("bad UTF-8 in source data");
        if (i + extra >= s.size() && extra > 0) fail("truncated UTF-8 in source data");
        for (int k = 1; k <= extra; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(cp);
        i += 1 + extra;
    }
    return out;
}

std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : s) {
        if (c == sep) {
            out.push_back(cur);
            cur.clear();
        } else
            cur += c;
    }
    out.push_back(cur);
    return out;
}

std::vector<std::string> words(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> out;
    std::string w;
    while (in >> w) out.push_back(w);
    return out;
}

std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

// ---------------------------------------------------------------------------
// Unicode character data

struct CharInfo {
    std::string category = "Cn";
    std::string name;
    std::vector<uint32_t> canonical;  // canonical decomposition (no tag)
    std::vector<uint32_t> compat;     // compatibility decomposition (tagged)
    uint32_t upper = 0, lower = 0;
};

std::vector<CharInfo> gChars(kMaxBmp);
std::vector<int> gAge(kMaxBmp, 0);  // major * 100 + minor; 0 unassigned

std::vector<uint32_t> parseHexList(const std::string& s) {
    std::vector<uint32_t> out;
    for (const auto& w : words(s)) out.push_back(static_cast<uint32_t>(std::stoul(w, nullptr, 16)));
    return out;
}

void loadUnicodeData(const char* path) {
    std::ifstream in(path);
    if (!in) fail(std::string("cannot open ") + path);
    std::string line;
    uint32_t rangeFirst = 0;
    bool inRange = false;
    while (std::getline(in, line)) {
        auto f = split(line, ';');
        if (f.size() < 15) continue;
        uint32_t cp = static_cast<uint32_t>(std::stoul(f[0], nullptr, 16));
        if (f[1].find(", First>") != std::string::npos) {
            rangeFirst = cp;
            inRange = true;
            continue;
        }
        if (inRange && f[1].find(", Last>") != std::string::npos) {
            for (uint32_t c = rangeFirst; c <= cp && c < kMaxBmp; ++c) gChars[c].category = f[2];
            inRange = false;
            continue;
        }
        if (cp >= kMaxBmp) continue;
        CharInfo& ci = gChars[cp];
        ci.category = f[2];
        ci.name = f[1];
        if (!f[5].empty()) {
            if (f[5][0] == '<')
                ci.compat = parseHexList(f[5].substr(f[5].find('>') + 1));
            else
                ci.canonical = parseHexList(f[5]);
        }
        if (!f[12].empty()) ci.upper = static_cast<uint32_t>(std::stoul(f[12], nullptr, 16));
        if (!f[13].empty()) ci.lower = static_cast<uint32_t>(std::stoul(f[13], nullptr, 16));
    }
}

void loadDerivedAge(const char* path) {
    std::ifstream in(path);
    if (!in) fail(std::string("cannot open ") + path);
    std::string line;
    while (std::getline(in, line)) {
        line = trim(line.substr(0, line.find('#')));
        if (line.empty()) continue;
        auto f = split(line, ';');
        if (f.size() < 2) continue;
        std::string range = trim(f[0]);
        std::string ver = trim(f[1]);
        size_t dots = range.find("..");
        uint32_t a = static_cast<uint32_t>(std::stoul(range.substr(0, dots), nullptr, 16));
        uint32_t b =
            dots == std::string::npos ? a : static_cast<uint32_t>(std::stoul(range.substr(dots + 2), nullptr, 16));
        auto v = split(ver, '.');
        int age = std::stoi(v[0]) * 100 + (v.size() > 1 ? std::stoi(v[1]) : 0);
        for (uint32_t c = a; c <= b && c < kMaxBmp; ++c) gAge[c] = age;
    }
}

bool assignedBy(uint32_t c, int version) { return c < kMaxBmp && gAge[c] != 0 && gAge[c] <= version; }
bool isLetter(uint32_t c) { return gChars[c].category[0] == 'L'; }

// The first character of the full canonical decomposition.
uint32_t canonicalBase(uint32_t c) {
    while (c < kMaxBmp && !gChars[c].canonical.empty()) c = gChars[c].canonical[0];
    return c;
}

// The plain lower-case letter of an accented Latin letter (its canonical
// decomposition is an ASCII letter and marks, or it is one of a few letters with a
// stroke that typists write plain), or 0.
uint32_t plainLatinLetter(uint32_t c) {
    if (!((c >= 0xC0 && c <= 0x24F) || (c >= 0x1E00 && c <= 0x1EFF))) return 0;
    static const std::map<uint32_t, char> stroked = {
        {0xD0, 'd'},  {0xF0, 'd'},  {0xD8, 'o'},  {0xF8, 'o'},  {0x110, 'd'}, {0x111, 'd'}, {0x126, 'h'}, {0x127, 'h'},
        {0x131, 'i'}, {0x141, 'l'}, {0x142, 'l'}, {0x166, 't'}, {0x167, 't'}, {0x1FE, 'o'}, {0x1FF, 'o'},
    };
    if (auto it = stroked.find(c); it != stroked.end()) return static_cast<uint32_t>(it->second);
    if (gChars[c].canonical.empty()) return 0;
    const uint32_t base = canonicalBase(c);
    if (base >= 'A' && base <= 'Z') return base + 0x20;
    return base >= 'a' && base <= 'z' ? base : 0;
}

// ---------------------------------------------------------------------------
// Unihan readings

std::string readBz2(const char* path) {
    FILE* f = std::fopen(path, "rb");
    if (!f) fail(std::string("cannot open ") + path);
    int err = BZ_OK;
    BZFILE* bz = BZ2_bzReadOpen(&err, f, 0, 0, nullptr, 0);
    if (err != BZ_OK) fail("cannot read bzip2 stream");
    std::string out;
    char buf[65536];
    while (err == BZ_OK) {
        int n = BZ2_bzRead(&err, bz, buf, sizeof buf);
        if (n > 0) out.append(buf, static_cast<size_t>(n));
    }
    if (err != BZ_STREAM_END) fail("corrupt bzip2 stream");
    BZ2_bzReadClose(&err, bz);
    std::fclose(f);
    return out;
}

// A toneless syllable in lower-case ASCII (ü written v), empty when the
// reading holds anything else.
std::string toneless(const std::string& reading) {
    std::string out;
    for (uint32_t c : decodeUtf8(reading)) {
        if (c >= 'a' && c <= 'z') {
            out += static_cast<char>(c);
            continue;
        }
        if (c == 0xFC || c == 0x1D6 || c == 0x1D8 || c == 0x1DA || c == 0x1DC) {
            out += 'v';
            continue;
        }
        if (c >= 0x300 && c <= 0x36F) continue;  // combining tone marks
        uint32_t b = c < kMaxBmp ? canonicalBase(c) : c;
        if (b == 0xFC) {
            out += 'v';
            continue;
        }
        if (b >= 'a' && b <= 'z') {
            out += static_cast<char>(b);
            continue;
        }
        return "";
    }
    return out;
}

struct Readings {
    std::map<std::string, std::vector<std::string>> byField;
};

std::map<uint32_t, Readings> loadUnihan(const std::string& text) {
    std::map<uint32_t, Readings> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.size() < 3 || line[0] != 'U') continue;
        auto f = split(line, '\t');
        if (f.size() < 3) continue;
        uint32_t cp = static_cast<uint32_t>(std::stoul(f[0].substr(2), nullptr, 16));
        if (cp < kCjkFirst || cp > kCjkLast) continue;
        const std::string& field = f[1];
        std::vector<std::string> vals;
        if (field == "kMandarin") {
            for (auto& w : words(f[2])) vals.push_back(toneless(w));
        } else if (field == "kHanyuPinlu") {
            for (auto& w : words(f[2])) vals.push_back(toneless(w.substr(0, w.find('('))));
        } else if (field == "kXHC1983" || field == "kTGHZ2013" || field == "kHanyuPinyin") {
            for (auto& w : words(f[2])) {
                size_t colon = w.find(':');
                if (colon == std::string::npos) continue;
                for (auto& r : split(w.substr(colon + 1), ',')) vals.push_back(toneless(r));
            }
        } else {
            continue;
        }
        vals.erase(std::remove(vals.begin(), vals.end(), std::string()), vals.end());
        out[cp].byField[field] = vals;
    }
    return out;
}

// ---------------------------------------------------------------------------
// Our rows: readings chosen on purpose (primary, second; "-" for none).

struct ReadingRow {
    uint32_t cp;
    const char* primary;
    const char* second;
};
const ReadingRow kReadingRows[] = {
    {0x5F20, "zhang", "-"},     {0x738B, "wang", "-"},      {0x674E, "li", "-"},      {0x9648, "chen", "-"},
    {0x66FE, "ceng", "zeng"},   {0x5355, "shan", "dan"},    {0x89E3, "jie", "xie"},   {0x4E50, "le", "yue"},
    {0x91CD, "chong", "zhong"}, {0x957F, "chang", "zhang"}, {0x671D, "chao", "zhao"}, {0x884C, "hang", "xing"},
    {0x4EC7, "chou", "qiu"},    {0x533A, "ou", "qu"},       {0x67E5, "cha", "zha"},   {0x6734, "piao", "pu"},
    {0x7FDF, "di", "zhai"},     {0x5C09, "wei", "yu"},      {0x4FDF, "qi", "si"},     {0x4E64, "-", "-"},
    {0x4E65, "-", "-"},
};

// Section letters chosen on purpose for characters of several readings.
const std::pair<uint32_t, char> kInitialRows[] = {
    {0x4E00, 'Y'}, {0x5F20, 'Z'}, {0x674E, 'L'}, {0x738B, 'W'}, {0x9648, 'C'}, {0x963F, 'A'}, {0x66FE, 'Z'},
    {0x5355, 'S'}, {0x89E3, 'X'}, {0x53EC, 'S'}, {0x7FDF, 'Z'}, {0x5C09, 'Y'}, {0x8983, 'Q'}, {0x4EC7, 'C'},
    {0x533A, 'Q'}, {0x67E5, 'C'}, {0x957F, 'C'}, {0x91CD, 'Z'}, {0x4E50, 'L'},
};
const char* kInitialU = "屗徚斏曢朑桛歚毜毝毮洜烪焑焽燞癷皼祍稥耂聁聣艈茒蒊蓞藔虲蝊袰贘躼辪鍂鎼鐢闧霻鶑";
const char* kInitialNone = "丬亠噆嬛嬷宀帧彐恓拎攵潏熥猤瑱痳瘧窌芶茩鞁";

// ---------------------------------------------------------------------------
// Keypad digits of non-Latin scripts, by digit.

const char* kGreekDigits[8] = {"ΑΒΓαβγά", "ΔΕΖδεζ",        "ΗΘΙηθιϊ",  "ΚΛΜκλμ",
                               "ΝΞΟνξοό", "ΠΡΣ\u03A2πρςσ", "ΤΥΦτυφϋύ", "ΧΨΩχψωώ"};
const char* kCyrillicDigits[8] = {"АБВГЪабвгъҒғӓ", "ЁЄЎДЕЖЗдежзѐёєў", "ІЇИЙКЛийкліїҚқ", "МНОПмнопҢңӨө",
                                  "РСТУрстуҮүҰұ",  "ФХЦЧфхцчҺһ",      "ШЩЫшщы",         "ьэюяҐґ"};
const char* kHebrewDigits[8] = {"דהו", "אבג", "םמןנ", "יךכל", "זחט", "רשת", "ץצק", "סעףפ"};
const char* kArabicDigits[8] = {"بتثپ", "ءآا", "سشصض", "دذرزژ", "جحخچ", "منهوی", "فقلکگ", "طظعغ"};

int e161(uint32_t letter) {
    static const char* keys = "22233344455566677778889999";
    if (letter >= 'A' && letter <= 'Z') letter += 0x20;
    if (letter < 'a' || letter > 'z') return 0;
    return keys[letter - 'a'] - '0';
}

struct Range {
    uint32_t a, b;
};

std::map<uint32_t, int> buildKeypad() {
    const Range latin[] = {
        {0x41, 0x5A},   {0x61, 0x7A},   {0xAA, 0xAA},   {0xBA, 0xBA},   {0xC0, 0xC5},   {0xC7, 0xD6},   {0xD8, 0xDD},
        {0xDF, 0xF6},   {0xF8, 0x111},  {0x113, 0x131}, {0x134, 0x149}, {0x14C, 0x151}, {0x153, 0x17F}, {0x19A, 0x19A},
        {0x1A0, 0x1A1}, {0x1AF, 0x1B0}, {0x1B6, 0x1B6}, {0x1CD, 0x1DC}, {0x1DE, 0x1E1}, {0x1E4, 0x1ED}, {0x1F0, 0x1F0},
        {0x1F4, 0x1F5}, {0x1F8, 0x1FB}, {0x1FE, 0x21B}, {0x21E, 0x21F}, {0x226, 0x233},
    };
    const std::map<uint32_t, int> exceptions = {
        {0xAA, 2},  {0xBA, 6},  {0xD0, 3},  {0xF0, 3},  {0xD8, 6},  {0xF8, 6},  {0x1FE, 6}, {0x1FF, 6},
        {0xDF, 7},  {0xE6, 2},  {0xFE, 8},  {0x110, 3}, {0x111, 3}, {0x126, 4}, {0x127, 4}, {0x131, 4},
        {0x138, 5}, {0x13F, 5}, {0x140, 5}, {0x141, 5}, {0x142, 5}, {0x149, 6}, {0x153, 6}, {0x166, 8},
        {0x167, 8}, {0x17F, 7}, {0x19A, 5}, {0x1B6, 9}, {0x1E4, 4}, {0x1E5, 4}, {0x1EC, 7}, {0x1ED, 7},
    };
    std::map<uint32_t, int> out;
    auto addLatin = [&](uint32_t c) {
        auto ex = exceptions.find(c);
        int d = ex != exceptions.end() ? ex->second : e161(canonicalBase(c));
        if (d == 0) fail("no keypad digit for Latin U+" + std::to_string(c));
        out[c] = d;
    };
    for (const Range& r : latin)
        for (uint32_t c = r.a; c <= r.b; ++c) addLatin(c);
    for (uint32_t c = 0x1EA1; c <= 0x1EF9; c += 2) addLatin(c);
    for (auto* table : {kGreekDigits, kCyrillicDigits, kHebrewDigits, kArabicDigits})
        for (int d = 0; d < 8; ++d)
            for (uint32_t c : decodeUtf8(table[d])) out[c] = d + 2;
    return out;
}

// ---------------------------------------------------------------------------

void checkCount(const char* what, size_t got, size_t expected, size_t tolerance) {
    size_t diff = got > expected ? got - expected : expected - got;
    std::fprintf(stderr, "chartables_gen: %-34s %6zu (expected %zu%s)\n", what, got, expected,
                 tolerance ? ", derived from the data" : "");
    if (diff > tolerance) fail(std::string("count check failed for ") + what);
}

template <typename T>
void writeArray(std::ostream& out, const char* decl, const std::vector<T>& v, int perLine = 16) {
    out << decl << " = {";
    for (size_t i = 0; i < v.size(); ++i) {
        if (i % perLine == 0) out << "\n   ";
        out << ' ' << static_cast<long long>(v[i]) << ',';
    }
    out << "\n};\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) fail("usage: chartables_gen UnicodeData.txt DerivedAge.txt Unihan_Readings.txt.bz2 out.cpp");
    loadUnicodeData(argv[1]);
    loadDerivedAge(argv[2]);
    auto unihan = loadUnihan(readBz2(argv[3]));

    auto keypad = buildKeypad();
    checkCount("keypad digit pairs", keypad.size(), 575, 0);

    // Folding from U+00C0 on: Unicode 4.0 simple lower-case mappings (U+00C0 to U+00DE
    // add 0x20), then accented Latin letters to their plain letter, so that a name is
    // found by its letters typed without accents. One unit stays one unit.
    std::vector<std::pair<uint32_t, int>> fold;
    size_t plainFolds = 0;
    for (uint32_t c = 0xC0; c < kMaxBmp; ++c) {
        uint32_t l = c;
        if (c <= 0xDE)
            l = c + 0x20;
        else if (c >= 0x100 && gChars[c].lower && assignedBy(c, 400) && assignedBy(gChars[c].lower, 400))
            l = gChars[c].lower;
        // Folded, a letter keeps its keypad digit: the few whose digit is not their plain
        // letter's keep their accent.
        auto digit = keypad.find(c);
        if (uint32_t plain = plainLatinLetter(c); plain && (digit == keypad.end() || digit->second == e161(plain))) {
            l = plain;
            ++plainFolds;
        }
        if (l != c) fold.push_back({c, static_cast<int16_t>(static_cast<uint16_t>(l - c))});
    }
    checkCount("accented Latin letters folded plain", plainFolds, 501, 2);
    checkCount("folding pairs", fold.size(), 942, 2);

    // Readings.
    std::vector<std::string> primary(kCjkLast - kCjkFirst + 1), second(kCjkLast - kCjkFirst + 1);
    for (uint32_t c = kCjkFirst; c <= kCjkLast; ++c) {
        auto it = unihan.find(c);
        if (it == unihan.end()) continue;
        const auto& f = it->second.byField;
        std::string& p = primary[c - kCjkFirst];
        for (const char* k : {"kMandarin", "kHanyuPinlu", "kXHC1983", "kTGHZ2013", "kHanyuPinyin"}) {
            auto v = f.find(k);
            if (v != f.end() && !v->second.empty()) {
                p = v->second[0];
                break;
            }
        }
        if (p.empty()) continue;
        for (const char* k : {"kMandarin", "kHanyuPinlu", "kXHC1983", "kTGHZ2013"}) {
            auto v = f.find(k);
            if (v == f.end()) continue;
            for (const auto& r : v->second)
                if (r != p && second[c - kCjkFirst].empty()) second[c - kCjkFirst] = r;
        }
    }
    for (const ReadingRow& row : kReadingRows) {
        primary[row.cp - kCjkFirst] = std::string(row.primary) == "-" ? "" : row.primary;
        second[row.cp - kCjkFirst] = std::string(row.second) == "-" ? "" : row.second;
    }
    std::set<std::string> syllableSet;
    for (size_t i = 0; i < primary.size(); ++i) {
        if (!primary[i].empty()) syllableSet.insert(primary[i]);
        if (!second[i].empty()) syllableSet.insert(second[i]);
    }
    std::vector<std::string> syllables(syllableSet.begin(), syllableSet.end());
    for (const auto& s : syllables)
        if (s.size() > 6) fail("syllable longer than 6 letters: " + s);
    if (syllables.empty() || syllables.front() != "a" || syllables.back() != "zuo")
        fail("syllable table must run from a to zuo");
    checkCount("syllables", syllables.size(), 471, 80);
    auto syllableIndex = [&](const std::string& s) {
        return static_cast<int>(std::lower_bound(syllables.begin(), syllables.end(), s) - syllables.begin());
    };
    std::vector<uint16_t> readingTable;
    size_t noReading = 0;
    for (uint32_t c = kCjkFirst; c <= kCjkLastReading; ++c) {
        const std::string& p = primary[c - kCjkFirst];
        if (p.empty()) ++noReading;
        readingTable.push_back(p.empty() ? 0xFFFF : static_cast<uint16_t>(syllableIndex(p)));
    }
    checkCount("reading table entries", readingTable.size(), 20901, 0);
    checkCount("characters without a reading", noReading, 48, 48);
    std::vector<uint16_t> secondOffsets, secondSyllables;
    for (uint32_t c = kCjkFirst; c <= kCjkLast; ++c) {
        const std::string& s = second[c - kCjkFirst];
        if (s.empty() || primary[c - kCjkFirst].empty()) continue;
        secondOffsets.push_back(static_cast<uint16_t>(c - kCjkFirst));
        secondSyllables.push_back(static_cast<uint16_t>(syllableIndex(s)));
    }
    checkCount("second readings", secondOffsets.size(), 1688, 1200);

    // Section letters of the Latin-script range U+0000 to U+074F.
    std::set<uint32_t> unknownLetters;
    for (Range r :
         {Range{0x237, 0x24F}, Range{0x2EC, 0x2EC}, Range{0x370, 0x374}, Range{0x376, 0x377}, Range{0x37B, 0x37D},
          Range{0x3CF, 0x3CF}, Range{0x3FC, 0x3FF}, Range{0x4CF, 0x4CF}, Range{0x4F6, 0x4F7}, Range{0x4FA, 0x4FF},
          Range{0x510, 0x527}, Range{0x620, 0x620}, Range{0x63B, 0x63F}})
        for (uint32_t c = r.a; c <= r.b; ++c) unknownLetters.insert(c);
    checkCount("letters without a section", unknownLetters.size(), 80, 0);
    std::vector<uint32_t> latinLetters;
    for (uint32_t c = 0; c < 0x750; ++c) {
        uint32_t v = ' ';
        const CharInfo& ci = gChars[c];
        if (c >= '0' && c <= '9')
            v = '#';
        else if (unknownLetters.count(c))
            v = ' ';
        else if (isLetter(c)) {
            uint32_t base = canonicalBase(c);
            if (base > 0x7F && !ci.compat.empty()) base = ci.compat[0];
            if (base > 0x7F) {
                // Latin letters without a decomposition: the letter their name is built on
                // ("LATIN CAPITAL LETTER O WITH STROKE", "LATIN CAPITAL LETTER AE").
                auto w = words(ci.name);
                if (w.size() >= 4 && w[0] == "LATIN" && w[2] == "LETTER" && w[3].size() <= 2 &&
                    (w.size() == 4 || w[4] == "WITH"))
                    base = static_cast<unsigned char>(w[3][0]);
            }
            if (base < 0x80 && e161(base))
                v = base >= 'a' ? base - 0x20 : base;
            else
                v = ci.upper ? ci.upper : c;
        }
        latinLetters.push_back(v);
    }
    checkCount("latin section letters", latinLetters.size(), 1872, 0);

    // Section letters of the ideographs.
    std::vector<uint8_t> initials;
    for (uint32_t c = kCjkFirst; c <= kCjkLastReading; ++c) {
        const std::string& p = primary[c - kCjkFirst];
        initials.push_back(p.empty() ? ' ' : static_cast<uint8_t>(p[0] - 0x20));
    }
    for (const auto& [cp, letter] : kInitialRows) initials[cp - kCjkFirst] = static_cast<uint8_t>(letter);
    auto u = decodeUtf8(kInitialU);
    auto none = decodeUtf8(kInitialNone);
    checkCount("ideographs filed under U", u.size(), 39, 0);
    checkCount("ideographs without a section", none.size(), 21, 0);
    for (uint32_t c : u) initials[c - kCjkFirst] = 'U';
    for (uint32_t c : none) initials[c - kCjkFirst] = ' ';
    for (uint8_t l : initials)
        if (l == 'I' || l == 'V') fail("an ideograph filed under I or V");
    checkCount("ideograph section letters", initials.size(), 20901, 0);

    // Code points that are neither letters nor decimal digits (Unicode 6.0).
    std::vector<uint16_t> nonLetters;
    for (uint32_t c = 0; c < kMaxBmp; ++c) {
        bool letterOrDigit = assignedBy(c, 600) && (isLetter(c) || gChars[c].category == "Nd");
        if (!letterOrDigit) nonLetters.push_back(static_cast<uint16_t>(c));
    }
    checkCount("non-letter code points", nonLetters.size(), 16779, 200);

    // The keyword character test's list: fixed ASCII and Latin-1 rows, then the
    // code points up to U+215F that are not letters, digits, combining marks,
    // connecting punctuation or currency signs (Unicode 4.0), leaving out the
    // ranges the test answers by itself.
    std::vector<uint16_t> ignorable;
    for (Range r : {Range{0x09, 0x0D}, Range{0x1C, 0x23}, Range{0x25, 0x2F}, Range{0x3A, 0x40}, Range{0x5B, 0x5E},
                    Range{0x60, 0x60}, Range{0x7B, 0x7E}, Range{0xA0, 0xA1}, Range{0xA6, 0xA9}, Range{0xAB, 0xAC},
                    Range{0xAE, 0xB4}, Range{0xB6, 0xB9}, Range{0xBB, 0xBF}, Range{0xD7, 0xD7}, Range{0xF7, 0xF7}})
        for (uint32_t c = r.a; c <= r.b; ++c) ignorable.push_back(static_cast<uint16_t>(c));
    checkCount("ASCII and Latin-1 ignorable characters", ignorable.size(), 66, 0);
    for (uint32_t c = 0x100; c <= 0x215F; ++c) {
        if ((c >= 0x750 && c <= 0x957) || (c >= 0x1878 && c <= 0x18FF) || (c >= 0x197F && c < 0x1CFF) ||
            (c >= 0x1D6C && c <= 0x1F1F))
            continue;
        const std::string& cat = gChars[c].category;
        bool keep = assignedBy(c, 400) && (cat[0] == 'L' || cat[0] == 'M' || cat == "Nd" || cat == "Pc" || cat == "Sc");
        if (!keep) ignorable.push_back(static_cast<uint16_t>(c));
    }
    checkCount("ignorable characters", ignorable.size(), 1697, 60);

    // Write.
    std::ostringstream out;
    out << "// Generated by tools/chartables from the Unicode character data and Unihan. Do not edit.\n"
        << "#include \"tallis/search/CharTableData.h\"\n\nnamespace tallis::chartables {\n\n";
    out << "const FoldPair kFoldTable[] = {";
    for (size_t i = 0; i < fold.size(); ++i)
        out << (i % 8 ? " " : "\n    ") << "{" << fold[i].first << ", " << fold[i].second << "},";
    out << "\n};\nconst size_t kFoldCount = " << fold.size() << ";\n\n";
    out << "const KeypadPair kKeypadTable[] = {";
    size_t i = 0;
    for (const auto& [c, d] : keypad) out << (i++ % 8 ? " " : "\n    ") << "{" << c << ", " << d << "},";
    out << "\n};\nconst size_t kKeypadCount = " << keypad.size() << ";\n\n";
    writeArray(out, "const uint16_t kReadingTable[kReadingCount]", readingTable);
    out << "\nconst char kSyllables[][8] = {";
    for (size_t k = 0; k < syllables.size(); ++k) out << (k % 10 ? " " : "\n    ") << '"' << syllables[k] << "\",";
    out << "\n};\nconst size_t kSyllableCount = " << syllables.size() << ";\n\n";
    out << "const SecondReading kSecondReadings[] = {";
    for (size_t k = 0; k < secondOffsets.size(); ++k)
        out << (k % 8 ? " " : "\n    ") << "{" << secondOffsets[k] << ", " << secondSyllables[k] << "},";
    out << "\n};\nconst size_t kSecondReadingCount = " << secondOffsets.size() << ";\n\n";
    writeArray(out, "const uint32_t latinIndexLetterTable[kLatinIndexLetterCount]", latinLetters);
    writeArray(out, "const uint8_t pinyinInitialTable[kPinyinInitialCount]", initials, 32);
    writeArray(out, "const uint16_t nonLetterCodePoints[]", nonLetters);
    out << "const size_t nonLetterCodePointCount = " << nonLetters.size() << ";\n\n";
    writeArray(out, "const uint16_t kIgnorableCharacters[]", ignorable);
    out << "const size_t kIgnorableCharacterCount = " << ignorable.size() << ";\n\n";
    out << "}  // namespace tallis::chartables\n";

    std::string text = out.str();
    std::string tmp = std::string(argv[4]) + ".tmp";
    {
        std::ofstream f(tmp, std::ios::binary);
        if (!(f << text)) fail(std::string("cannot write ") + tmp);
    }
    if (std::rename(tmp.c_str(), argv[4]) != 0) fail(std::string("cannot write ") + argv[4]);
    return 0;
}
