/*
 * Turns the text attributes of the strategy dictionary into numbers. An attribute that is missing
 * or not a string leaves the default from the class definition.
 */
#include "app/presentation/GlobalStrategy.h"

#include "app/presentation/PelhamText.h"

namespace {
// Expects lower-case text. The caller picks the result for unknown words: "3g" gives 4 for
// connection but 0 for uploadConnection.
int connectionOf(const std::string& lower, int otherwise) {
    if (lower == "wifi") return 1;
    if (lower == "mobile") return 2;
    if (lower == "any") return 3;
    if (lower == "wifi_first") return 4;
    return otherwise;
}
}  // namespace

GlobalStrategy::GlobalStrategy(const platform::Value& d) {
    using namespace pelham_text;
    if (d["connection"].isString()) connection = connectionOf(lowercase(d["connection"].stringValue()), 4);
    // Days may be fractional: "0.5" gives 0.5f, half a day.
    if (d["checkInterval"].isString())
        checkInterval = static_cast<float>(doubleValue(d["checkInterval"].stringValue()));
    if (d["toolbarQuietDays"].isString()) toolbarQuietDays = intValue(d["toolbarQuietDays"].stringValue());
    if (d["statusbarQuietDays"].isString()) statusbarQuietDays = intValue(d["statusbarQuietDays"].stringValue());
    if (d["startupQuietDays"].isString()) startupQuietDays = intValue(d["startupQuietDays"].stringValue());
    // The fallback 0 equals the sameascheck kind, so an unknown word also means following the
    // check connection.
    if (d["uploadConnection"].isString()) {
        const std::string& text = d["uploadConnection"].stringValue();
        // "sameascheck" is matched as written; the other words in any case.
        uploadConnection = text == "sameascheck" ? 0 : connectionOf(lowercase(text), 0);
    }
    if (d["uploadInterval"].isString())
        uploadInterval = static_cast<float>(doubleValue(d["uploadInterval"].stringValue()));
}
