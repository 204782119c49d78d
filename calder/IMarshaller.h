#pragma once
#include <memory>
#include <string>

namespace calder {

class MessageBase;

// 0 URL query, 1 JSON, 2 XML.
namespace MarshallerType {
enum : int { Url = 0, Json = 1, Xml = 2 };
}

// Turns a message into text and text into a message. Marshallers keep no
// state between calls; one instance per type serves every feature.
class IMarshaller {
public:
    virtual ~IMarshaller() = default;
    // Appends the marshalled form of the message to text; false when this
    // marshaller cannot write the message.
    virtual bool marshal(const MessageBase& message, std::string& text) = 0;
    // Reads text into the message; true when read.
    virtual bool unmarshal(const std::string& text, MessageBase& message) = 0;
};

// A new marshaller of the type, or null for a type that does not exist.
std::unique_ptr<IMarshaller> createMarshaller(int type);

}  // namespace calder
