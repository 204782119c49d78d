// Feeds arbitrary text to the number object (normalisation, forms, format
// templates, attribution texts) and, as an entry text of the attribution data,
// to the attribution item collector.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "tallis/number/DialRule.h"
#include "tallis/number/NumberAttribution.h"
#include "tallis/number/Option.h"
#include "tallis/number/PhoneNumber.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    static const bool configured = [] {
        auto* options = tallis::Option::getInstance()->getInstancePointer();
        options->setSimOperatorInfo({"", "010", "46000"});
        options->setNetworkOperatorInfo({"", "010", "46000"});
        return true;
    }();
    (void)configured;

    std::map<std::string, std::string> items;
    tallis::collectAttributionItems(text.c_str(), items);

    for (int type = 0; type < 2; ++type) {
        tallis::PhoneNumber number(text, type);
        (void)number.getChinaNormalizedNumber();
        (void)number.getLocalOrNormalizedNumber();
        (void)number.getAttribution(1);
        (void)number.getAttribution(3);
        (void)number.getAreaCodeOf();
        // The text as a format template of a rule and of the number itself.
        tallis::DialRule rule("fuzz", "fuzz", 8, 5);
        rule.setDialMethod(std::make_unique<tallis::DialMethod>("12593", text));
        (void)number.format(&rule, 1);
        number.setTransformFormat(text);
        (void)number.format(nullptr, 1);
    }
    return 0;
}
