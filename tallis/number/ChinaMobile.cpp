/*
 * Tells whether digits are a mainland Chinese mobile number and which carrier they belong to, all
 * from the one table kBlocks. On first use the table is unfolded into arrays indexed by segment,
 * so that a query takes a few array reads. segmentIndex() is the gate to them: it checks the text
 * and gives an index that its callers use without a further check. The regular expression is made
 * from the same arrays, so a segment added to the table reaches both.
 */
#include "tallis/number/ChinaMobile.h"

#include <array>

namespace tallis {

namespace {

struct Block {
    const char* prefix;  // a segment (three digits) or a block of one (four digits)
    ChinaCarrier carrier;
};

constexpr ChinaCarrier M = ChinaCarrier::Mobile;
constexpr ChinaCarrier U = ChinaCarrier::Unicom;
constexpr ChinaCarrier T = ChinaCarrier::Telecom;
constexpr ChinaCarrier B = ChinaCarrier::Broadnet;
constexpr ChinaCarrier N = ChinaCarrier::None;

// Segments issued for eleven-digit mobile numbers. Segments shared by carriers
// (170 of the virtual operators, 174 of the satellite services) carry None and
// name their carriers by four-digit blocks where the plan assigns them.
constexpr Block kBlocks[] = {
    {"130", U},  {"131", U},  {"132", U},  {"133", T},  {"134", M},  {"135", M},  {"136", M},  {"137", M},  {"138", M},
    {"139", M},  {"145", U},  {"146", U},  {"147", M},  {"148", M},  {"149", T},  {"150", M},  {"151", M},  {"152", M},
    {"153", T},  {"155", U},  {"156", U},  {"157", M},  {"158", M},  {"159", M},  {"162", T},  {"165", M},  {"166", U},
    {"167", U},  {"170", N},  {"1700", T}, {"1701", T}, {"1702", T}, {"1703", M}, {"1704", U}, {"1705", M}, {"1706", M},
    {"1707", U}, {"1708", U}, {"1709", U}, {"171", U},  {"172", M},  {"173", T},  {"174", N},  {"1740", T}, {"175", U},
    {"176", U},  {"177", T},  {"178", M},  {"180", T},  {"181", T},  {"182", M},  {"183", M},  {"184", M},  {"185", U},
    {"186", U},  {"187", M},  {"188", M},  {"189", T},  {"190", T},  {"191", T},  {"192", B},  {"193", T},  {"195", M},
    {"196", U},  {"197", M},  {"198", M},  {"199", T},
};

// Segment 1XY → bit (XY - 30) of the set of segments in service.
struct SegmentSet {
    // Index 0 is segment 130 and index 69 is 199. The empty braces matter: they leave a segment
    // that is not in the table out of service, and a block that is not named with the carrier
    // None, the enumeration's zero value.
    std::array<bool, 70> inService{};
    std::array<ChinaCarrier, 70> carrier{};
    std::array<std::array<ChinaCarrier, 10>, 70> blockCarrier{};
    std::array<bool, 70> hasBlocks{};
};

const SegmentSet& segments() {
    static const SegmentSet set = [] {
        SegmentSet s;
        for (const Block& b : kBlocks) {
            const std::string_view p(b.prefix);
            // "1703" gives 7 * 10 + 0 - 30 = 40, the same index as "170"; its last digit, 3, then
            // picks the block.
            const int index = (p[1] - '0') * 10 + (p[2] - '0') - 30;
            if (p.size() == 3) {
                s.inService[static_cast<size_t>(index)] = true;
                s.carrier[static_cast<size_t>(index)] = b.carrier;
            } else {
                // A block does not put its segment in service. That takes a three-digit row, which
                // is why 170 and 174 have one although it names no carrier.
                s.hasBlocks[static_cast<size_t>(index)] = true;
                s.blockCarrier[static_cast<size_t>(index)][static_cast<size_t>(p[3] - '0')] = b.carrier;
            }
        }
        return s;
    }();
    return set;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The table index of the segment the text begins with, or -1.
int segmentIndex(std::string_view digits) {
    if (digits.size() < 3 || digits[0] != '1' || !isDigit(digits[1]) || !isDigit(digits[2])) return -1;
    const int index = (digits[1] - '0') * 10 + (digits[2] - '0') - 30;
    // A second digit below 3 gives a negative index ("129" gives -1), so the range is tested
    // before the array is read.
    if (index < 0 || index >= 70 || !segments().inService[static_cast<size_t>(index)]) return -1;
    return index;
}

}  // namespace

bool isChinaMobileSegment(std::string_view segment) { return segment.size() == 3 && segmentIndex(segment) >= 0; }

bool startsWithChinaMobileSegment(std::string_view digits) { return segmentIndex(digits) >= 0; }

bool isChinaMobileNumber(std::string_view national) {
    if (national.size() != 11 || segmentIndex(national) < 0) return false;
    // segmentIndex() has looked at the first three characters only; the other eight could still be
    // anything.
    for (char c : national)
        if (!isDigit(c)) return false;
    return true;
}

ChinaCarrier chinaCarrierOf(std::string_view digits) {
    const int index = segmentIndex(digits);
    if (index < 0) return ChinaCarrier::None;
    const SegmentSet& s = segments();
    if (s.hasBlocks[static_cast<size_t>(index)] && digits.size() >= 4 && isDigit(digits[3])) {
        const ChinaCarrier block = s.blockCarrier[static_cast<size_t>(index)][static_cast<size_t>(digits[3] - '0')];
        // "1703" is Mobile by its block. "1741" has no block in the table and falls through to the
        // carrier of segment 174, None.
        if (block != ChinaCarrier::None) return block;
    }
    return s.carrier[static_cast<size_t>(index)];
}

const char* chinaCarrierName(ChinaCarrier carrier) {
    switch (carrier) {
    case ChinaCarrier::Mobile: return "移动";
    case ChinaCarrier::Unicom: return "联通";
    case ChinaCarrier::Telecom: return "电信";
    case ChinaCarrier::Broadnet: return "广电";
    case ChinaCarrier::None: break;
    }
    // None ends up here, so the result is never null.
    return "";
}

const std::string& chinaMobileSegmentPattern() {
    static const std::string pattern = [] {
        // One alternative per second digit, with the class of its third digits.
        std::string out = "1(?:";
        bool first = true;
        for (int second = 3; second <= 9; ++second) {
            std::string third;
            for (int d = 0; d <= 9; ++d)
                if (segments().inService[static_cast<size_t>((second - 3) * 10 + d)]) third.push_back(char('0' + d));
            if (third.empty()) continue;
            if (!first) out += '|';
            first = false;
            out += char('0' + second);
            // 130 to 139 are all in service and give 3\d, while 162, 165, 166 and 167 give
            // 6[2567].
            out += third.size() == 10 ? std::string("\\d") : "[" + third + "]";
        }
        return out + ")";
    }();
    return pattern;
}

}  // namespace tallis
