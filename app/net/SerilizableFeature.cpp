/*
 * Builds deferred calls and converts them to and from a dictionary value. The keys written by
 * encode must match those decode looks up, or stored entries lose fields on reading.
 */
#include "app/net/SerilizableFeature.h"

SerilizableFeature SerilizableFeature::serilizableFeatureWithSelectorArguements(std::string selector,
                                                                                platform::Value::Array arguments) {
    SerilizableFeature f;
    f.featureSignature = std::move(selector);
    f.arguments = std::move(arguments);
    return f;
}

platform::Value SerilizableFeature::encode() const {
    platform::Value::Dictionary d;
    d["featureSignature"] = featureSignature;
    d["arguments"] = arguments;
    d["repeat"] = repeatCount;
    return d;
}

std::optional<SerilizableFeature> SerilizableFeature::decode(const platform::Value& value) {
    if (!value.isDictionary()) return std::nullopt;
    const auto& d = value.dictionaryValue();
    auto signature = d.find("featureSignature");
    auto arguments = d.find("arguments");
    auto repeat = d.find("repeat");
    // The signature is the one mandatory field: an entry without a text here names no operation
    // and is refused.
    if (signature == d.end() || !signature->second.isString()) return std::nullopt;
    SerilizableFeature f;
    f.featureSignature = signature->second.stringValue();
    // Absent or mistyped optional fields keep their defaults, so an entry holding just a signature
    // decodes with no arguments and a count of 0.
    if (arguments != d.end() && arguments->second.isArray()) f.arguments = arguments->second.arrayValue();
    if (repeat != d.end() && repeat->second.isInteger()) f.repeatCount = repeat->second.intValue();
    return f;
}
