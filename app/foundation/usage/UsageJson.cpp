#include "app/foundation/usage/UsageJson.h"

#include <cmath>

#include "platform/foundation/Json.h"

namespace usage_json {

namespace {

// The usage service reads whole numbers (timestamps included) without a fraction or an
// exponent, and no text for values JSON cannot hold.
platform::Value forService(const platform::Value& v) {
    using T = platform::Value::Type;
    switch (v.type()) {
    case T::Real:
    case T::Date: {
        double d = v.type() == T::Date ? v.dateValue() : v.doubleValue();
        if (!std::isfinite(d)) return platform::Value(0);
        if (d == std::floor(d) && std::fabs(d) < 1e17) return platform::Value(static_cast<int64_t>(d));
        return platform::Value(d);
    }
    case T::Array: {
        platform::Value::Array out;
        for (const auto& e : v.arrayValue()) out.push_back(forService(e));
        return platform::Value(std::move(out));
    }
    case T::Dictionary: {
        platform::Value::Dictionary out;
        for (const auto& [k, e] : v.dictionaryValue()) out[k] = forService(e);
        return platform::Value(std::move(out));
    }
    case T::Bool:
    case T::Integer:
    case T::String: return v;
    default: return platform::Value();
    }
}

}  // namespace

std::string write(const platform::Value& value) { return platform::Json::write(forService(value)).value_or("null"); }

}  // namespace usage_json
