#pragma once
// Small helpers shared by the message tests.
#include <functional>
#include <memory>
#include <string>

#include "calder/JsonMarshaller.h"
#include "calder/MessageBase.h"

namespace calder::test {

inline std::string write(const MessageBase& message) {
    std::string out;
    JsonMarshaller().marshal(message, out);
    return out;
}

inline bool read(const std::string& text, MessageBase& message) { return JsonMarshaller().unmarshal(text, message); }

// A message of class T, filled by the function.
template <class T>
std::unique_ptr<MessageBase> build(std::function<void(T&)> fill = {}) {
    auto m = std::make_unique<T>();
    if (fill) fill(*m);
    return m;
}

}  // namespace calder::test
