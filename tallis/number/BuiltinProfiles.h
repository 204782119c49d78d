#pragma once
// The built-in dial profiles: the default profile (10101: direct, domestic and
// IDD call), the empty custom profile (10102) and one profile per mainland
// Chinese carrier (China Mobile 46000004, China Unicom 46000104, China Telecom
// 46000302), each with the carrier's IP-call prefixes and call-back code.
// Each setup function builds one or more profiles and adds them to the store,
// replacing a profile with the same id, so that running them again in the same
// order leaves the same list.
#include "tallis/number/RuleProfileManager.h"

namespace tallis {

inline constexpr int kChinaMobileProfileId = 46000004;
inline constexpr int kChinaUnicomProfileId = 46000104;
inline constexpr int kChinaTelecomProfileId = 46000302;

void setupInternalProfile(RuleProfileManager& store);
void setupProfileCustom(RuleProfileManager& store);
void setupChinaMobile(RuleProfileManager& store);
void setupChinaUnicom(RuleProfileManager& store);
void setupChinaTelecom(RuleProfileManager& store);

}  // namespace tallis
