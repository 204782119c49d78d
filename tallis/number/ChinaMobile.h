#pragma once
// The mainland Chinese mobile segments in service, after the public numbering
// plan: the one table that decides "is this a Chinese mobile" for the number
// rules (mobile and nationwide patterns), the application's number layer, the
// dial-rule conditions (through the rules) and the carrier of each segment in
// the attribution data.
//
// A mobile number is eleven digits: "1", a segment's second and third digit,
// then eight more. Segments: 130-139; the data segments 145-149; 150-153,
// 155-159; 162, 165, 166, 167; 170-178; 180-189; 190-193, 195-199.
#include <string>
#include <string_view>

namespace tallis {

// The carrier of a segment (or of a four-digit block where a segment is shared).
enum class ChinaCarrier { None, Mobile, Unicom, Telecom, Broadnet };

// Whether the three digits are a mobile segment in service ("166" yes, "154" no).
bool isChinaMobileSegment(std::string_view segment);
// Whether the text is a mainland mobile number without country code: eleven
// digits beginning with a segment in service.
bool isChinaMobileNumber(std::string_view national);
// Whether the text begins with a segment in service (digits after it not checked).
bool startsWithChinaMobileSegment(std::string_view digits);
// The carrier by the number's first three or four digits (the longest block of
// the table that begins it), or None.
ChinaCarrier chinaCarrierOf(std::string_view digits);
// The carrier's short Chinese name as the attribution data writes it ("移动",
// "联通", "电信", "广电"), empty for None.
const char* chinaCarrierName(ChinaCarrier carrier);
// The segments as a regular-expression alternative matching the three digits
// ("1(?:3[0-9]|4[5-9]|…)"), for the number rules' patterns.
const std::string& chinaMobileSegmentPattern();

}  // namespace tallis
