/*
 * Turns a phone number or a network's operator code into a country, and a country into its
 * dialling data. Two lookups give an ISO code: one from the calling code that begins an
 * international number, the other from the first three digits of an operator code. That ISO code
 * can then be taken to the generic country table, which holds no row for some of them, such as CN
 * and US. The tables are constant; the one structure built at run time is an index of the calling
 * codes by first digit, made on first use.
 */
#include "tallis/number/CountryTable.h"

#include <vector>

namespace tallis {

namespace {

// Countries without a rule class of their own, by ISO code.
// Samoa (685, MCC 549, IDD "0") is filed under its own code WS; the prefix
// strings of RU, CO, KR and MN are kept as single strings, as they have always
// been.
const CountryRow kGenericCountries[] = {
    {"AD", "376", "213", "00", "", PlanKind::CLOSED},
    {"AE", "971", "424", "00", "0", PlanKind::AREA_CODES},
    {"AF", "93", "412", "00", "0", PlanKind::AREA_CODES},
    {"AL", "355", "276", "00", "0", PlanKind::AREA_CODES},
    {"AM", "374", "283", "00", "0", PlanKind::AREA_CODES},
    {"AO", "244", "631", "00", "0", PlanKind::AREA_CODES},
    {"AR", "54", "722", "00", "", PlanKind::AREA_CODES},
    {"AU", "61", "505", "0011", "0", PlanKind::AREA_CODES},
    {"AW", "297", "363", "00", "", PlanKind::CLOSED},
    {"AZ", "994", "400", "00", "0", PlanKind::AREA_CODES},
    {"BA", "387", "218", "00", "0", PlanKind::AREA_CODES},
    {"BD", "880", "470", "00", "0", PlanKind::AREA_CODES},
    {"BE", "32", "206", "00", "", PlanKind::CLOSED_WITH_TRUNK},
    {"BF", "226", "613", "00", "", PlanKind::CLOSED},
    {"BG", "359", "284", "00", "0", PlanKind::AREA_CODES},
    {"BH", "973", "426", "00", "", PlanKind::CLOSED},
    {"BI", "257", "642", "00", "", PlanKind::CLOSED},
    {"BJ", "229", "616", "00", "", PlanKind::CLOSED},
    {"BN", "673", "528", "00", "", PlanKind::CLOSED},
    {"BO", "591", "736", "00", "0", PlanKind::AREA_CODES},
    {"BR", "55", "724", "00", "0", PlanKind::AREA_CODES},
    {"BT", "975", "402", "00", "", PlanKind::CLOSED},
    {"BW", "267", "652", "00", "", PlanKind::CLOSED},
    {"BY", "375", "257", "00", "8", PlanKind::AREA_CODES},
    {"BZ", "501", "702", "00", "", PlanKind::CLOSED},
    {"CD", "243", "630", "00", "0", PlanKind::AREA_CODES},
    {"CF", "236", "623", "00", "", PlanKind::CLOSED},
    {"CG", "242", "629", "00", "", PlanKind::CLOSED},
    {"CH", "41", "228", "00", "", PlanKind::CLOSED},
    {"CI", "225", "612", "00", "", PlanKind::CLOSED},
    {"CK", "682", "548", "00", "", PlanKind::CLOSED},
    {"CL", "56", "730", "1550", "0", PlanKind::AREA_CODES},
    {"CM", "237", "624", "00", "", PlanKind::CLOSED},
    {"CO", "57", "732", "009", "09 07 05", PlanKind::AREA_CODES},
    {"CR", "506", "712", "00", "", PlanKind::CLOSED},
    {"CU", "53", "368", "119", "0", PlanKind::AREA_CODES},
    {"CV", "238", "625", "00", "", PlanKind::CLOSED},
    {"CY", "357", "280", "00", "", PlanKind::CLOSED},
    {"CZ", "420", "230", "00", "", PlanKind::CLOSED},
    {"DE", "49", "262", "00", "0", PlanKind::AREA_CODES},
    {"DJ", "253", "638", "00", "", PlanKind::CLOSED},
    {"DZ", "213", "603", "00", "0", PlanKind::AREA_CODES},
    {"EC", "593", "740", "00", "0", PlanKind::AREA_CODES},
    {"EE", "372", "248", "00", "", PlanKind::CLOSED},
    {"EG", "20", "602", "00", "0", PlanKind::AREA_CODES},
    {"ET", "251", "636", "00", "0", PlanKind::AREA_CODES},
    {"FI", "358", "244", "00", "0", PlanKind::AREA_CODES},
    {"FJ", "679", "542", "00", "", PlanKind::CLOSED},
    {"FK", "500", "750", "00", "", PlanKind::CLOSED},
    {"FO", "298", "288", "00", "", PlanKind::CLOSED},
    {"GA", "241", "628", "00", "", PlanKind::CLOSED},
    {"GE", "995", "282", "00", "8", PlanKind::AREA_CODES},
    {"GF", "594", "742", "00", "", PlanKind::CLOSED},
    {"GI", "350", "266", "00", "", PlanKind::CLOSED},
    {"GL", "299", "290", "00", "", PlanKind::CLOSED},
    {"GM", "220", "607", "00", "", PlanKind::CLOSED},
    {"GN", "224", "611", "00", "", PlanKind::CLOSED},
    {"GP", "590", "340", "00", "", PlanKind::CLOSED},
    {"GQ", "240", "627", "00", "", PlanKind::CLOSED},
    {"GR", "30", "202", "00", "", PlanKind::CLOSED},
    {"GT", "502", "704", "00", "", PlanKind::CLOSED},
    {"GW", "245", "632", "00", "", PlanKind::CLOSED},
    {"GY", "592", "738", "001", "", PlanKind::CLOSED},
    {"HN", "504", "708", "00", "", PlanKind::CLOSED},
    {"HR", "385", "219", "00", "0", PlanKind::AREA_CODES},
    {"HT", "509", "372", "00", "", PlanKind::CLOSED},
    {"HU", "36", "216", "00", "06", PlanKind::AREA_CODES},
    {"ID", "62", "510", "001", "0", PlanKind::AREA_CODES},
    {"IE", "353", "272", "00", "0", PlanKind::AREA_CODES},
    {"IL", "972", "425", "00", "0", PlanKind::CLOSED_WITH_TRUNK},
    {"IN", "91", "404", "00", "0", PlanKind::AREA_CODES},
    {"IQ", "964", "418", "00", "0", PlanKind::AREA_CODES},
    {"IR", "98", "432", "00", "0", PlanKind::AREA_CODES},
    {"IS", "354", "274", "00", "", PlanKind::CLOSED},
    {"JO", "962", "416", "00", "0", PlanKind::AREA_CODES},
    {"JP", "81", "440", "010", "0", PlanKind::AREA_CODES},
    {"KE", "254", "639", "000", "0", PlanKind::AREA_CODES},
    {"KG", "996", "437", "00", "0", PlanKind::AREA_CODES},
    {"KH", "855", "456", "001", "0", PlanKind::AREA_CODES},
    {"KI", "686", "545", "00", "", PlanKind::CLOSED},
    {"KM", "269", "654", "00", "", PlanKind::CLOSED},
    {"KP", "850", "467", "00", "0", PlanKind::AREA_CODES},
    {"KR", "82", "450", "001", "0 082", PlanKind::AREA_CODES},
    {"KW", "965", "419", "00", "", PlanKind::CLOSED},
    {"KZ", "7", "401", "810", "8", PlanKind::AREA_CODES},
    {"LA", "856", "457", "00", "0", PlanKind::AREA_CODES},
    {"LB", "961", "415", "00", "0", PlanKind::AREA_CODES},
    {"LI", "423", "295", "00", "", PlanKind::CLOSED},
    {"LK", "94", "413", "00", "0", PlanKind::AREA_CODES},
    {"LR", "231", "618", "00", "", PlanKind::CLOSED},
    {"LS", "266", "651", "00", "", PlanKind::CLOSED},
    {"LT", "370", "246", "00", "0", PlanKind::AREA_CODES},
    {"LU", "352", "270", "00", "", PlanKind::CLOSED},
    {"LV", "371", "247", "00", "", PlanKind::CLOSED},
    {"LY", "218", "606", "00", "0", PlanKind::AREA_CODES},
    {"MC", "377", "212", "00", "", PlanKind::CLOSED},
    {"MD", "373", "259", "00", "0", PlanKind::AREA_CODES},
    {"ME", "382", "297", "00", "0", PlanKind::AREA_CODES},
    {"MK", "389", "294", "00", "0", PlanKind::AREA_CODES},
    {"ML", "223", "610", "00", "", PlanKind::CLOSED},
    {"MM", "95", "414", "00", "0", PlanKind::AREA_CODES},
    {"MN", "976", "428", "001", "01 02", PlanKind::AREA_CODES},
    {"MO", "853", "455", "00", "", PlanKind::CLOSED},
    {"MR", "222", "609", "00", "0", PlanKind::AREA_CODES},
    {"MT", "356", "278", "00", "", PlanKind::CLOSED},
    {"MU", "230", "617", "00", "", PlanKind::CLOSED},
    {"MV", "960", "472", "00", "", PlanKind::CLOSED},
    {"MW", "265", "650", "00", "", PlanKind::CLOSED},
    {"MX", "52", "334", "00", "01", PlanKind::AREA_CODES},
    {"MY", "60", "502", "00", "0", PlanKind::AREA_CODES},
    {"MZ", "258", "643", "00", "", PlanKind::CLOSED},
    {"NA", "264", "649", "00", "0", PlanKind::AREA_CODES},
    {"NC", "687", "546", "00", "", PlanKind::CLOSED},
    {"NE", "227", "614", "00", "", PlanKind::CLOSED},
    {"NG", "234", "621", "009", "0", PlanKind::AREA_CODES},
    {"NI", "505", "710", "00", "", PlanKind::CLOSED},
    {"NO", "47", "242", "00", "", PlanKind::CLOSED},
    {"NP", "977", "429", "00", "0", PlanKind::AREA_CODES},
    {"NR", "674", "536", "00", "", PlanKind::CLOSED},
    {"NU", "683", "555", "00", "", PlanKind::CLOSED},
    {"NZ", "64", "530", "00", "0", PlanKind::AREA_CODES},
    {"OM", "968", "422", "00", "", PlanKind::CLOSED},
    {"PA", "507", "714", "00", "", PlanKind::CLOSED},
    {"PE", "51", "716", "00", "0", PlanKind::AREA_CODES},
    {"PF", "689", "547", "00", "", PlanKind::CLOSED},
    {"PG", "675", "537", "00", "", PlanKind::CLOSED},
    {"PH", "63", "515", "00", "0", PlanKind::AREA_CODES},
    {"PK", "92", "410", "00", "0", PlanKind::AREA_CODES},
    {"PL", "48", "260", "00", "", PlanKind::CLOSED},
    {"PM", "508", "308", "00", "", PlanKind::CLOSED},
    {"PW", "680", "552", "011", "", PlanKind::CLOSED},
    {"PY", "595", "744", "00", "0", PlanKind::AREA_CODES},
    {"QA", "974", "427", "00", "", PlanKind::CLOSED},
    {"RO", "40", "226", "00", "0", PlanKind::CLOSED_WITH_TRUNK},
    {"RS", "381", "220", "00", "0", PlanKind::AREA_CODES},
    {"RU", "7", "250", "8,,10", "", PlanKind::AREA_CODES},
    {"RW", "250", "635", "00", "", PlanKind::CLOSED},
    {"SA", "966", "420", "00", "0", PlanKind::AREA_CODES},
    {"SB", "677", "540", "00", "", PlanKind::CLOSED},
    {"SC", "248", "633", "00", "", PlanKind::CLOSED},
    {"SD", "249", "634", "00", "0", PlanKind::AREA_CODES},
    {"SG", "65", "525", "001", "", PlanKind::CLOSED},
    {"SI", "386", "293", "00", "0", PlanKind::AREA_CODES},
    {"SK", "421", "231", "00", "0", PlanKind::AREA_CODES},
    {"SL", "232", "619", "00", "0", PlanKind::AREA_CODES},
    {"SM", "378", "292", "00", "", PlanKind::CLOSED},
    {"SN", "221", "608", "00", "", PlanKind::CLOSED},
    {"SO", "252", "637", "00", "", PlanKind::CLOSED},
    {"SR", "597", "746", "00", "0", PlanKind::AREA_CODES},
    {"ST", "239", "626", "00", "", PlanKind::CLOSED},
    {"SV", "503", "706", "00", "", PlanKind::CLOSED},
    {"SY", "963", "417", "00", "0", PlanKind::AREA_CODES},
    {"SZ", "268", "653", "00", "", PlanKind::CLOSED},
    {"TD", "235", "622", "00", "", PlanKind::CLOSED},
    {"TG", "228", "615", "00", "", PlanKind::CLOSED},
    {"TH", "66", "520", "001", "0", PlanKind::AREA_CODES},
    {"TJ", "992", "436", "810", "8", PlanKind::AREA_CODES},
    {"TL", "670", "514", "00", "", PlanKind::CLOSED},
    {"TM", "993", "438", "810", "8", PlanKind::AREA_CODES},
    {"TN", "216", "605", "00", "", PlanKind::CLOSED},
    {"TO", "676", "539", "00", "", PlanKind::CLOSED},
    {"TR", "90", "286", "00", "0", PlanKind::AREA_CODES},
    {"TW", "886", "466", "011", "0", PlanKind::AREA_CODES},
    {"TZ", "255", "640", "000", "0", PlanKind::AREA_CODES},
    {"UA", "380", "255", "00", "0", PlanKind::AREA_CODES},
    {"UG", "256", "641", "000", "0", PlanKind::AREA_CODES},
    {"UZ", "998", "434", "810", "8", PlanKind::AREA_CODES},
    {"VA", "379", "225", "00", "", PlanKind::CLOSED},
    {"VE", "58", "734", "00", "0", PlanKind::AREA_CODES},
    {"VN", "84", "452", "00", "0", PlanKind::AREA_CODES},
    {"VU", "678", "541", "00", "", PlanKind::CLOSED},
    {"WF", "681", "543", "00", "", PlanKind::CLOSED},
    {"WS", "685", "549", "0", "", PlanKind::CLOSED},
    {"YE", "967", "421", "00", "0", PlanKind::AREA_CODES},
    {"ZA", "27", "655", "00", "0", PlanKind::CLOSED},
    {"ZM", "260", "645", "00", "0", PlanKind::AREA_CODES},
    {"ZW", "263", "648", "00", "0", PlanKind::AREA_CODES},
};

// Calling-code prefixes in test order. No prefix is the beginning of another.
// Brunei's prefix is +673, and the Netherlands and Austria, which have plans of
// their own, have their prefixes at the end.
const CallingCodeRow kCallingCodes[] = {
    {"+1", "US"},   {"+86", "CN"},  {"+886", "TW"}, {"+852", "HK"}, {"+853", "MO"}, {"+44", "GB"},  {"+33", "FR"},
    {"+49", "DE"},  {"+46", "SE"},  {"+358", "FI"}, {"+45", "DK"},  {"+34", "ES"},  {"+39", "IT"},  {"+351", "PT"},
    {"+47", "NO"},  {"+32", "BE"},  {"+54", "AR"},  {"+55", "BR"},  {"+30", "GR"},  {"+41", "CH"},  {"+7", "RU"},
    {"+972", "IL"}, {"+61", "AU"},  {"+60", "MY"},  {"+93", "AF"},  {"+355", "AL"}, {"+213", "DZ"}, {"+376", "AD"},
    {"+244", "AO"}, {"+374", "AM"}, {"+297", "AW"}, {"+994", "AZ"}, {"+973", "BH"}, {"+880", "BD"}, {"+375", "BY"},
    {"+501", "BZ"}, {"+229", "BJ"}, {"+975", "BT"}, {"+591", "BO"}, {"+387", "BA"}, {"+267", "BW"}, {"+673", "BN"},
    {"+359", "BG"}, {"+226", "BF"}, {"+257", "BI"}, {"+855", "KH"}, {"+237", "CM"}, {"+238", "CV"}, {"+236", "CF"},
    {"+235", "TD"}, {"+56", "CL"},  {"+57", "CO"},  {"+269", "KM"}, {"+242", "CG"}, {"+682", "CK"}, {"+506", "CR"},
    {"+225", "CI"}, {"+385", "HR"}, {"+53", "CU"},  {"+357", "CY"}, {"+420", "CZ"}, {"+850", "KP"}, {"+243", "CD"},
    {"+253", "DJ"}, {"+670", "TL"}, {"+593", "EC"}, {"+20", "EG"},  {"+503", "SV"}, {"+240", "GQ"}, {"+372", "EE"},
    {"+251", "ET"}, {"+500", "FK"}, {"+298", "FO"}, {"+679", "FJ"}, {"+594", "GF"}, {"+689", "PF"}, {"+241", "GA"},
    {"+220", "GM"}, {"+995", "GE"}, {"+350", "GI"}, {"+299", "GL"}, {"+590", "GP"}, {"+502", "GT"}, {"+224", "GN"},
    {"+245", "GW"}, {"+592", "GY"}, {"+509", "HT"}, {"+504", "HN"}, {"+36", "HU"},  {"+354", "IS"}, {"+91", "IN"},
    {"+62", "ID"},  {"+98", "IR"},  {"+964", "IQ"}, {"+353", "IE"}, {"+81", "JP"},  {"+962", "JO"}, {"+254", "KE"},
    {"+686", "KI"}, {"+82", "KR"},  {"+965", "KW"}, {"+996", "KG"}, {"+856", "LA"}, {"+371", "LV"}, {"+961", "LB"},
    {"+266", "LS"}, {"+231", "LR"}, {"+218", "LY"}, {"+423", "LI"}, {"+370", "LT"}, {"+352", "LU"}, {"+265", "MW"},
    {"+960", "MV"}, {"+223", "ML"}, {"+356", "MT"}, {"+222", "MR"}, {"+230", "MU"}, {"+52", "MX"},  {"+373", "MD"},
    {"+377", "MC"}, {"+976", "MN"}, {"+382", "ME"}, {"+258", "MZ"}, {"+95", "MM"},  {"+264", "NA"}, {"+674", "NR"},
    {"+977", "NP"}, {"+687", "NC"}, {"+64", "NZ"},  {"+505", "NI"}, {"+227", "NE"}, {"+234", "NG"}, {"+683", "NU"},
    {"+968", "OM"}, {"+92", "PK"},  {"+680", "PW"}, {"+507", "PA"}, {"+675", "PG"}, {"+595", "PY"}, {"+51", "PE"},
    {"+63", "PH"},  {"+48", "PL"},  {"+974", "QA"}, {"+250", "RW"}, {"+508", "PM"}, {"+685", "WS"}, {"+378", "SM"},
    {"+239", "ST"}, {"+966", "SA"}, {"+221", "SN"}, {"+381", "RS"}, {"+248", "SC"}, {"+232", "SL"}, {"+65", "SG"},
    {"+421", "SK"}, {"+386", "SI"}, {"+677", "SB"}, {"+252", "SO"}, {"+94", "LK"},  {"+249", "SD"}, {"+597", "SR"},
    {"+268", "SZ"}, {"+963", "SY"}, {"+992", "TJ"}, {"+255", "TZ"}, {"+66", "TH"},  {"+389", "MK"}, {"+228", "TG"},
    {"+676", "TO"}, {"+216", "TN"}, {"+90", "TR"},  {"+993", "TM"}, {"+256", "UG"}, {"+380", "UA"}, {"+971", "AE"},
    {"+998", "UZ"}, {"+678", "VU"}, {"+379", "VA"}, {"+58", "VE"},  {"+84", "VN"},  {"+681", "WF"}, {"+967", "YE"},
    {"+260", "ZM"}, {"+263", "ZW"}, {"+40", "RO"},  {"+27", "ZA"},  {"+31", "NL"},  {"+43", "AT"},
};

// Mobile country codes in test order; no MCC stands in two rows. The
// Netherlands and Austria, which have plans of their own, are at the end.
const MccRow kMccs[] = {
    {{"310", "311"}, "US"},   {{"302", nullptr}, "CA"}, {{"460", "461"}, "CN"},   {{"466", nullptr}, "TW"},
    {{"454", nullptr}, "HK"}, {{"455", nullptr}, "MO"}, {{"234", "235"}, "GB"},   {{"208", nullptr}, "FR"},
    {{"262", nullptr}, "DE"}, {{"240", nullptr}, "SE"}, {{"244", nullptr}, "FI"}, {{"238", nullptr}, "DK"},
    {{"214", nullptr}, "ES"}, {{"222", nullptr}, "IT"}, {{"268", nullptr}, "PT"}, {{"242", nullptr}, "NO"},
    {{"206", nullptr}, "BE"}, {{"722", nullptr}, "AR"}, {{"724", nullptr}, "BR"}, {{"202", nullptr}, "GR"},
    {{"228", nullptr}, "CH"}, {{"250", nullptr}, "RU"}, {{"425", nullptr}, "IL"}, {{"505", nullptr}, "AU"},
    {{"502", nullptr}, "MY"}, {{"412", nullptr}, "AF"}, {{"276", nullptr}, "AL"}, {{"603", nullptr}, "DZ"},
    {{"213", nullptr}, "AD"}, {{"631", nullptr}, "AO"}, {{"283", nullptr}, "AM"}, {{"363", nullptr}, "AW"},
    {{"400", nullptr}, "AZ"}, {{"426", nullptr}, "BH"}, {{"470", nullptr}, "BD"}, {{"257", nullptr}, "BY"},
    {{"702", nullptr}, "BZ"}, {{"616", nullptr}, "BJ"}, {{"402", nullptr}, "BT"}, {{"736", nullptr}, "BO"},
    {{"218", nullptr}, "BA"}, {{"652", nullptr}, "BW"}, {{"528", nullptr}, "BN"}, {{"284", nullptr}, "BG"},
    {{"613", nullptr}, "BF"}, {{"642", nullptr}, "BI"}, {{"456", nullptr}, "KH"}, {{"624", nullptr}, "CM"},
    {{"625", nullptr}, "CV"}, {{"623", nullptr}, "CF"}, {{"622", nullptr}, "TD"}, {{"730", nullptr}, "CL"},
    {{"732", nullptr}, "CO"}, {{"654", nullptr}, "KM"}, {{"629", nullptr}, "CG"}, {{"548", nullptr}, "CK"},
    {{"712", nullptr}, "CR"}, {{"612", nullptr}, "CI"}, {{"219", nullptr}, "HR"}, {{"368", nullptr}, "CU"},
    {{"280", nullptr}, "CY"}, {{"230", nullptr}, "CZ"}, {{"467", nullptr}, "KP"}, {{"630", nullptr}, "CD"},
    {{"638", nullptr}, "DJ"}, {{"514", nullptr}, "TL"}, {{"740", nullptr}, "EC"}, {{"602", nullptr}, "EG"},
    {{"706", nullptr}, "SV"}, {{"627", nullptr}, "GQ"}, {{"248", nullptr}, "EE"}, {{"636", nullptr}, "ET"},
    {{"750", nullptr}, "FK"}, {{"288", nullptr}, "FO"}, {{"542", nullptr}, "FJ"}, {{"742", nullptr}, "GF"},
    {{"547", nullptr}, "PF"}, {{"628", nullptr}, "GA"}, {{"607", nullptr}, "GM"}, {{"282", nullptr}, "GE"},
    {{"266", nullptr}, "GI"}, {{"290", nullptr}, "GL"}, {{"340", nullptr}, "GP"}, {{"704", nullptr}, "GT"},
    {{"611", nullptr}, "GN"}, {{"632", nullptr}, "GW"}, {{"738", nullptr}, "GY"}, {{"372", nullptr}, "HT"},
    {{"708", nullptr}, "HN"}, {{"216", nullptr}, "HU"}, {{"274", nullptr}, "IS"}, {{"404", nullptr}, "IN"},
    {{"510", nullptr}, "ID"}, {{"432", nullptr}, "IR"}, {{"418", nullptr}, "IQ"}, {{"272", nullptr}, "IE"},
    {{"440", nullptr}, "JP"}, {{"416", nullptr}, "JO"}, {{"401", nullptr}, "KZ"}, {{"639", nullptr}, "KE"},
    {{"545", nullptr}, "KI"}, {{"450", nullptr}, "KR"}, {{"419", nullptr}, "KW"}, {{"437", nullptr}, "KG"},
    {{"457", nullptr}, "LA"}, {{"247", nullptr}, "LV"}, {{"415", nullptr}, "LB"}, {{"651", nullptr}, "LS"},
    {{"618", nullptr}, "LR"}, {{"606", nullptr}, "LY"}, {{"295", nullptr}, "LI"}, {{"246", nullptr}, "LT"},
    {{"270", nullptr}, "LU"}, {{"650", nullptr}, "MW"}, {{"472", nullptr}, "MV"}, {{"610", nullptr}, "ML"},
    {{"278", nullptr}, "MT"}, {{"609", nullptr}, "MR"}, {{"617", nullptr}, "MU"}, {{"334", nullptr}, "MX"},
    {{"259", nullptr}, "MD"}, {{"212", nullptr}, "MC"}, {{"428", nullptr}, "MN"}, {{"297", nullptr}, "ME"},
    {{"643", nullptr}, "MZ"}, {{"414", nullptr}, "MM"}, {{"649", nullptr}, "NA"}, {{"536", nullptr}, "NR"},
    {{"429", nullptr}, "NP"}, {{"546", nullptr}, "NC"}, {{"530", nullptr}, "NZ"}, {{"710", nullptr}, "NI"},
    {{"614", nullptr}, "NE"}, {{"621", nullptr}, "NG"}, {{"555", nullptr}, "NU"}, {{"422", nullptr}, "OM"},
    {{"410", nullptr}, "PK"}, {{"552", nullptr}, "PW"}, {{"714", nullptr}, "PA"}, {{"537", nullptr}, "PG"},
    {{"744", nullptr}, "PY"}, {{"716", nullptr}, "PE"}, {{"515", nullptr}, "PH"}, {{"260", nullptr}, "PL"},
    {{"427", nullptr}, "QA"}, {{"635", nullptr}, "RW"}, {{"308", nullptr}, "PM"}, {{"549", nullptr}, "WS"},
    {{"292", nullptr}, "SM"}, {{"626", nullptr}, "ST"}, {{"420", nullptr}, "SA"}, {{"608", nullptr}, "SN"},
    {{"220", nullptr}, "RS"}, {{"633", nullptr}, "SC"}, {{"619", nullptr}, "SL"}, {{"525", nullptr}, "SG"},
    {{"231", nullptr}, "SK"}, {{"293", nullptr}, "SI"}, {{"540", nullptr}, "SB"}, {{"637", nullptr}, "SO"},
    {{"413", nullptr}, "LK"}, {{"634", nullptr}, "SD"}, {{"746", nullptr}, "SR"}, {{"653", nullptr}, "SZ"},
    {{"417", nullptr}, "SY"}, {{"436", nullptr}, "TJ"}, {{"640", nullptr}, "TZ"}, {{"520", nullptr}, "TH"},
    {{"294", nullptr}, "MK"}, {{"615", nullptr}, "TG"}, {{"539", nullptr}, "TO"}, {{"605", nullptr}, "TN"},
    {{"286", nullptr}, "TR"}, {{"438", nullptr}, "TM"}, {{"641", nullptr}, "UG"}, {{"255", nullptr}, "UA"},
    {{"424", nullptr}, "AE"}, {{"434", nullptr}, "UZ"}, {{"541", nullptr}, "VU"}, {{"225", nullptr}, "VA"},
    {{"734", nullptr}, "VE"}, {{"452", nullptr}, "VN"}, {{"543", nullptr}, "WF"}, {{"421", nullptr}, "YE"},
    {{"645", nullptr}, "ZM"}, {{"648", nullptr}, "ZW"}, {{"226", nullptr}, "RO"}, {{"655", nullptr}, "ZA"},
    {{"204", nullptr}, "NL"}, {{"232", nullptr}, "AT"},
};

}  // namespace

// Views the whole array without copying it. The array has static storage, so the span and pointers
// to its rows stay valid while the program runs, and the span's size follows the array when rows
// are added. The array's name is known in this file alone, so other code reaches the rows through
// this span or findGenericCountry().
std::span<const CountryRow> genericCountryRows() { return kGenericCountries; }

// The match is exact and minds case: "DE" gives the row with calling code 49 and MCC 262, "de"
// gives nothing. The pointer is to the table's own row, so the caller must not free it and may
// keep it. Null is an ordinary answer that has to be checked for: the two code lookups below can
// return "CN", "US", "GB" or "NL", and none of these has a row here.
const CountryRow* findGenericCountry(std::string_view isoCode) {
    // The rows stand in the order of their ISO codes, but the scan does not depend on it, so a row
    // added out of order is still found. If a code stood in two rows, the first would hide the
    // second.
    for (const CountryRow& row : kGenericCountries) {
        // The string_view on the left makes this a comparison of characters; two plain char
        // pointers would compare addresses. The view carries its own length, so the caller's text
        // needs no terminating zero.
        if (isoCode == row.isoCode) return &row;
    }
    // Reached for an unknown code, for an empty one, and for a country that the other tables name
    // but this one leaves out.
    return nullptr;
}

// Gives the rows in table order, not grouped by digit as isoCodeOfInternationalNumber() tries
// them. A prefix here includes its plus sign, while the calling code in a generic row does not
// ("+49" here, "49" there), so the two cannot be compared as they stand.
std::span<const CallingCodeRow> callingCodeRows() { return kCallingCodes; }

// A row has two places for mobile country codes, and the second is null for a country with one
// code: US has 310 and 311, TW has 466 and null. Whoever walks the rows must test a place for null
// before reading it as text, as isoCodeOfOperatorCode() does.
std::span<const MccRow> mccRows() { return kMccs; }

namespace {

// The calling-code rows grouped by their first digit, each group in table order,
// so that a number is tried against a dozen rows rather than two hundred.
struct CallingCodeIndex {
    // Holds no text of its own: both members refer to the constant table's text, which outlives
    // the index, so entries can be copied about freely as a vector grows. The prefix keeps its
    // plus sign, so that it can be tried against a number just as the number is written.
    struct Entry {
        std::string_view prefix;
        const char* isoCode;
    };
    // Slot n holds the prefixes that begin with "+n". Slot 8 has +86, +886, +852 and so on, slots
    // 1 and 7 have a single entry each (+1 and +7), and slot 0 stays empty, so a number beginning
    // with "+0" is tried against nothing and gets null.
    std::vector<Entry> byDigit[10];
    bool hasOther = false;  // a row not of "+" and a digit: then the table is scanned as it stands

    // Goes over the table once and appends, which is what keeps each group in table order. As no
    // prefix begins another, a number matches one row at most, and the grouped search finds the
    // same row as a full scan. Should such a pair be added, say +7 and +77, both would land in
    // group 7 and the earlier row would win, again as in the full scan.
    CallingCodeIndex() {
        for (const CallingCodeRow& row : kCallingCodes) {
            const std::string_view prefix = row.prefix;
            // The length is tested first, so that a prefix of one character or none is not read
            // past its end. The digit range then keeps prefix[1] - '0' between 0 and 9, the bounds
            // of byDigit: '8' gives 8, while a letter would index outside the array.
            if (prefix.size() >= 2 && prefix[0] == '+' && prefix[1] >= '0' && prefix[1] <= '9')
                byDigit[prefix[1] - '0'].push_back({prefix, row.isoCode});
            else
                hasOther = true;
        }
    }
};

// The plain form of the lookup: the rows are tried in table order and the first that begins the
// number wins. It asks nothing of a row's form, which is why it can stand in for the index when a
// row fits no digit group. A number that matches nothing costs a pass over the whole table.
const char* scanCallingCodes(std::string_view number) {
    for (const CallingCodeRow& row : kCallingCodes) {
        // The number must contain the whole prefix: "+88" is not yet +886 and gets no country. An
        // empty prefix in a row would match any number, and so hide the rows after it.
        if (number.starts_with(row.prefix)) return row.isoCode;
    }
    return nullptr;
}

}  // namespace

// The number must begin with a plus sign and the calling code. Nothing is stripped or converted,
// so "+49..." gives "DE" while "0049..." and "49..." give null. What follows the prefix is not
// checked, neither its length nor its characters. Countries that share a calling code come out as
// one: +1 gives "US" and +7 gives "RU", while CA and KZ are reached through their MCCs, 302 and
// 401, in isoCodeOfOperatorCode(). The result points to the table's text, not into the argument.
const char* isoCodeOfInternationalNumber(std::string_view number) {
    // Built on the first call and not at program start, so a caller that runs while other files'
    // static objects are being made still finds it filled. The language lets one thread build it
    // while others wait; after that it is only read, so the lookups need no lock.
    static const CallingCodeIndex index;
    // Has to come before the checks on the number. They are right only while every row begins with
    // a plus sign and a digit; with a row of another form, a number that they turn away could
    // still have a match.
    if (index.hasOther) return scanCallingCodes(number);
    // The length comes first, since reading the first two characters of a shorter text would be
    // out of bounds. The digit test keeps the group index below within 0 to 9. "" and "+" stop at
    // the length, "0049" at the plus sign and "+x" at the digit.
    if (number.size() < 2 || number[0] != '+' || number[1] < '0' || number[1] > '9') return nullptr;
    // Only the group of the first digit is walked. "+886212345" picks group 8, where +86 fails on
    // the third character and +886, the next entry, matches and gives "TW".
    for (const CallingCodeIndex::Entry& entry : index.byDigit[number[1] - '0']) {
        if (number.starts_with(entry.prefix)) return entry.isoCode;
    }
    // The form was right, but the table has no such calling code, as with "+999".
    return nullptr;
}

// The first three characters are taken as the mobile country code, and the network's digits after
// them are not looked at: "46000", "46001" and a bare "460" all give "CN". There is no index here
// as there is for the calling codes; the rows are scanned in turn, and an unknown code costs a
// pass over the whole table. The pointer returned is the table's own and may be kept after the
// argument is gone.
const char* isoCodeOfOperatorCode(std::string_view operatorCode) {
    // Taking part of a view copies no text, and from position 0 it cannot throw: a code of fewer
    // than three characters is taken as it is. It then matches no row, because the comparison
    // below wants equal length and the table's codes all have three digits, so "46" is not
    // mistaken for 460.
    const std::string_view mcc = operatorCode.substr(0, 3);
    for (const MccRow& row : kMccs) {
        // Either place of a row leads to the same country: "23510" fails against 234, matches 235
        // and gives "GB".
        for (const char* candidate : row.mccs) {
            // The null test must stay in front. A row with a single code has null in its second
            // place, and comparing a string_view with a null char pointer is undefined behaviour,
            // since the length of its text would have to be measured.
            if (candidate && mcc == candidate) return row.isoCode;
        }
    }
    // An empty code, one cut short and an MCC in no row, such as 999, all end here. The caller has
    // to test for null before making a string of the result.
    return nullptr;
}

}  // namespace tallis
