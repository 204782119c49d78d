#pragma once
// JSON text to and from platform::Value. Reading uses jsoncpp (strict: one value, no
// comments, nesting bounded); writing is our own, in the phone OS's compact form: keys
// in sorted order, integers as integers, reals in the shortest text that reads back
// the same, non-ASCII text written as UTF-8, "/" escaped as "\/" unless told not to.
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace platform {

class Json {
public:
    // Nothing (and a message) for text that is not one JSON value.
    [[nodiscard]] static std::optional<Value> parse(std::string_view text, std::string* error = nullptr);

    struct WriteOptions {
        bool escapeSlash = true;
        bool pretty = false;  // two-space indentation and " : " between key and value
    };
    // Nothing when the value holds something JSON cannot: data, dates, records, or a
    // real that is not finite.
    [[nodiscard]] static std::optional<std::string> write(const Value& value, const WriteOptions& options);
    [[nodiscard]] static std::optional<std::string> write(const Value& value) { return write(value, WriteOptions{}); }
};

}  // namespace platform
