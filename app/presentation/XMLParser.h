#pragma once
// Turns an XML document into a tree of dictionaries and arrays:
//   - each element is a dictionary of its attributes (an attribute whose value is exactly
//     "null" is dropped); the document is a dictionary holding the root under its name;
//   - a child element is stored under its name; a second child of the same name turns
//     the entry into an array under the name followed by "sArray", in document order;
//   - text is collected in one buffer shared by all elements: at an element's end a
//     buffer that is neither empty nor exactly "null" becomes the element's "content",
//     trimmed, and is emptied; otherwise it is kept for the next element that ends. So
//     text before a child, and white space between elements, count towards the next
//     element that ends. CDATA sections are ignored.
// parseData parses on a background global queue and calls exactly one of the blocks on
// the main queue.
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

class XMLParser : public std::enable_shared_from_this<XMLParser> {
public:
    using Success = std::function<void(const platform::Value& root)>;
    using Failure = std::function<void(const std::string& error)>;

    static std::shared_ptr<XMLParser> create() { return std::shared_ptr<XMLParser>(new XMLParser()); }

    // Returns at once; the parse runs on a global queue of background priority.
    void parseDataSuccessFailure(platform::Value::Bytes data, Success success, Failure failure);
    // Drops the blocks of a parse under way: neither is called.
    void abort();

    // Deeper documents are refused (the tree is freed recursively).
    static constexpr int kMaxDepth = 256;
    // The conversion itself, on the calling thread: the tree, or nothing and the reason.
    static std::optional<platform::Value> convert(const char* data, size_t size, std::string* error = nullptr);
    // A copy of the attributes without the entries whose value is exactly "null".
    static platform::Value::Dictionary cleanedAttributes(const platform::Value::Dictionary& attributes);

private:
    XMLParser() = default;
    void finish(std::optional<platform::Value> tree, const std::string& error, Success success, Failure failure);
    std::atomic<bool> aborted_{false};
};
