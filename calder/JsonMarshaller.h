#pragma once
#include "calder/IMarshaller.h"

namespace Json {
class Value;
}

namespace calder {

// Writes request messages as JSON bodies and reads JSON answers into
// response messages, walking the field tables of the message catalogue.
class JsonMarshaller : public IMarshaller {
public:
    // Appends the JSON text of the message and one line end; always true.
    bool marshal(const MessageBase& message, std::string& text) override;
    // Parses the text and reads it into the message; true when the whole
    // document was read. A syntax error leaves the message untouched.
    bool unmarshal(const std::string& text, MessageBase& message) override;

    // Fills value from the message; false for "MessageBase" and unknown classes.
    [[nodiscard]] static bool writeMessage(const MessageBase& message, Json::Value& value);
    // Offers one key and value to the message's class.
    [[nodiscard]] static bool readMember(MessageBase& message, const std::string& key, const Json::Value& value);
    // Offers the members of a parsed value to the message.
    [[nodiscard]] static bool readValue(MessageBase& message, const Json::Value& value);
};

}  // namespace calder
