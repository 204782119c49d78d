#pragma once
#include <string>
#include <vector>

#include "calder/IMarshaller.h"

namespace calder {

// Writes the request messages of GET services as a URL query ("?k=v&k=v").
// It knows the request classes whose entry in Messages.def has a query list, and
// reads nothing.
class UrlMarshaller : public IMarshaller {
public:
    // Appends the query; false (text unchanged) for a class it does not know.
    bool marshal(const MessageBase& message, std::string& text) override;
    // Reads nothing; always false.
    bool unmarshal(const std::string& text, MessageBase& message) override;

    // The query keys of the message's class in order; false for other classes.
    [[nodiscard]] static bool queryKeys(const MessageBase& message, std::vector<std::string>& keys);
    // Appends the pair of one key (or nothing when it is left out); false
    // when the class does not know the key.
    [[nodiscard]] static bool writeQueryField(const MessageBase& message, const std::string& key, std::string& out);
};

}  // namespace calder
