#pragma once
// A deferred server call: the name of an executor operation, its arguments and the
// attempts made so far. Stored as a dictionary with "featureSignature", "arguments"
// and "repeat".
#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

class SerilizableFeature {
public:
    static SerilizableFeature serilizableFeatureWithSelectorArguements(std::string selector,
                                                                       platform::Value::Array arguments);

    platform::Value encode() const;
    // Nothing for a value that is not a stored entry.
    [[nodiscard]] static std::optional<SerilizableFeature> decode(const platform::Value& value);

    std::string featureSignature;
    platform::Value::Array arguments;
    int32_t repeatCount = 0;
};
