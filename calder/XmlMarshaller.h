#pragma once
#include "calder/IMarshaller.h"

namespace calder {

// Parses XML text but reads it into no message class and writes nothing.
class XmlMarshaller : public IMarshaller {
public:
    bool marshal(const MessageBase& message, std::string& text) override;
    // Parses the document; no message class has an XML reader, so the result
    // is false and the message is never changed.
    bool unmarshal(const std::string& text, MessageBase& message) override;
};

}  // namespace calder
