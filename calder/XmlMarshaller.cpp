#include "calder/XmlMarshaller.h"

#include <cstring>
#include <tinyxml2.h>

#include "calder/MessageBase.h"

namespace calder {

bool XmlMarshaller::marshal(const MessageBase&, std::string&) { return false; }

bool XmlMarshaller::unmarshal(const std::string& text, MessageBase& message) {
    tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    const char* chars = text.c_str();
    if (doc.Parse(chars, std::strlen(chars)) != tinyxml2::XML_SUCCESS) return false;
    const tinyxml2::XMLElement* root = doc.FirstChildElement();
    if (!root) return false;
    // Readers would be looked up by the message's class name; no class has one,
    // so the message is never changed.
    (void)message;
    return false;
}

}  // namespace calder
