#pragma once
// The country tables of the rule manager:
// - the generic countries (ISO code, calling code, MCC, IDD prefix, trunk
//   prefix, plan kind) whose rules are plain PhoneRule objects;
// - the calling-code prefixes ("+86" → "CN"), tried in order on a number in
//   international form;
// - the mobile country codes ("460" → "CN"), matched whole against the first
//   three characters of an operator code.
// The thirteen countries with rule classes of their own are not generic rows;
// their values come from their constructors.
#include <span>
#include <string_view>

#include "tallis/number/IPhoneRule.h"

namespace tallis {

struct CountryRow {
    const char* isoCode;
    const char* countryCode;
    const char* mcc;
    const char* iddPrefix;
    const char* trunkPrefix;
    PlanKind planKind;
};

struct CallingCodeRow {
    const char* prefix;  // "+" and one to four digits
    const char* isoCode;
};

struct MccRow {
    const char* mccs[2];  // one or two MCCs; the second may be null
    const char* isoCode;
};

std::span<const CountryRow> genericCountryRows();
const CountryRow* findGenericCountry(std::string_view isoCode);  // null when not a generic row

std::span<const CallingCodeRow> callingCodeRows();
std::span<const MccRow> mccRows();

// The ISO code of the first calling-code row the number begins with (nothing
// stripped first), or null.
const char* isoCodeOfInternationalNumber(std::string_view number);
// The ISO code of the row holding the operator code's first three characters
// (all of them when shorter), or null.
const char* isoCodeOfOperatorCode(std::string_view operatorCode);

}  // namespace tallis
