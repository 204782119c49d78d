/*
 * Turns XML bytes into a Value tree through expat callbacks and hands the outcome over on the main
 * queue. convert drives one expat parser whose handlers write into a Converter local to the call:
 * a start tag stores its element in the parent's dictionary and moves currentNode down, an end tag
 * may add collected text and moves back up. parseDataSuccessFailure runs convert in the
 * background, and finish passes the result to main. Both closures hold the object through
 * shared_from_this, so it must be owned by a shared_ptr.
 */
#include "app/presentation/XMLParser.h"

#include <expat.h>

#include "app/presentation/Stack.h"
#include "platform/dispatch/Queue.h"
#include "platform/foundation/Files.h"

namespace {

using platform::Value;

std::string trimmed(const std::string& s) {
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    size_t b = 0, e = s.size();
    while (b < e && space(s[b])) ++b;
    while (e > b && space(s[e - 1])) --e;
    return s.substr(b, e - b);
}

// The converter's state over one document.
struct Converter {
    // currentNode and the stack point into this tree, so a Converter must not be copied or moved
    // while parsing.
    Value parsedData;
    bool started = false;
    Value* currentNode = nullptr;
    Stack parentNodesStack;
    std::string foundCharacters;
    int cdataDepth = 0;
    int depth = 0;
    bool tooDeep = false;
    XML_Parser parser = nullptr;

    void startElement(const char* name, const char** attributes) {
        // The 256th level is accepted and the 257th stops expat, which makes XML_Parse return an
        // error; tooDeep tells convert that depth was the cause rather than bad syntax.
        if (++depth > XMLParser::kMaxDepth) {
            tooDeep = true;
            XML_StopParser(parser, XML_FALSE);
            return;
        }
        if (!started) {
            started = true;
            parsedData = Value::Dictionary{};
            currentNode = &parsedData;
            parentNodesStack = Stack::stack();
        }
        Value::Dictionary attrs;
        for (const char** a = attributes; a && a[0]; a += 2) attrs[a[0]] = Value(std::string(a[1]));
        Value element(XMLParser::cleanedAttributes(attrs));

        const std::string key = name;
        const std::string arrayKey = key + "sArray";
        Value::Dictionary& dict = currentNode->mutableDictionary();
        Value* stored;
        // With three children named a, the first is stored under "a", the second moves it into
        // "asArray" and erases "a", and the third, finding no "a", is appended. Earlier siblings
        // may move in memory, since they have ended and neither currentNode nor the stack points
        // to them.
        if (auto it = dict.find(key); it != dict.end()) {
            Value first = std::move(it->second);
            dict.erase(it);
            Value& array = dict[arrayKey];
            array = Value::Array{std::move(first), std::move(element)};
            stored = &array;
        } else if (auto ait = dict.find(arrayKey); ait != dict.end()) {
            ait->second.mutableArray().push_back(std::move(element));
            stored = &ait->second;
        } else {
            stored = &(dict[key] = std::move(element));
        }
        parentNodesStack.push(currentNode);
        // An element in an array pushes two entries, its parent and then the array, and endElement
        // pops both. The two methods must stay matched or currentNode ends up on the wrong level.
        if (stored->isArray()) {
            parentNodesStack.push(stored);
            currentNode = &stored->mutableArray().back();
        } else {
            currentNode = stored;
        }
    }

    void endElement() {
        --depth;
        // White space alone passes this test and gives a content of "", since trimming comes after
        // the check.
        if (!foundCharacters.empty() && foundCharacters != "null") {
            currentNode->mutableDictionary()["content"] = Value(trimmed(foundCharacters));
            foundCharacters.clear();
        }
        Value* popped = parentNodesStack.pop();
        if (popped && popped->isArray()) popped = parentNodesStack.pop();
        if (popped) currentNode = popped;
    }

    void characters(const char* s, int len) {
        if (cdataDepth == 0) foundCharacters.append(s, static_cast<size_t>(len));
    }
};

}  // namespace

Value::Dictionary XMLParser::cleanedAttributes(const Value::Dictionary& attributes) {
    Value::Dictionary out;
    for (const auto& [k, v] : attributes)
        if (!(v.isString() && v.stringValue() == "null")) out.emplace(k, v);
    return out;
}

std::optional<Value> XMLParser::convert(const char* data, size_t size, std::string* error) {
    Converter c;
    // Naming an encoding here makes expat ignore the one the document declares.
    XML_Parser parser = XML_ParserCreate("UTF-8");
    if (!parser) {
        if (error) *error = "out of memory";
        return std::nullopt;
    }
    c.parser = parser;
    XML_SetUserData(parser, &c);
    XML_SetElementHandler(
        parser,
        [](void* u, const XML_Char* name, const XML_Char** attrs) {
            static_cast<Converter*>(u)->startElement(name, attrs);
        },
        [](void* u, const XML_Char*) { static_cast<Converter*>(u)->endElement(); });
    XML_SetCharacterDataHandler(
        parser, [](void* u, const XML_Char* s, int len) { static_cast<Converter*>(u)->characters(s, len); });
    XML_SetCdataSectionHandler(
        parser, [](void* u) { ++static_cast<Converter*>(u)->cdataDepth; },
        [](void* u) { --static_cast<Converter*>(u)->cdataDepth; });

    bool ok = true;
    std::string reason;
    // Fed in slices: expat takes an int length.
    const size_t kSlice = 1 << 20;
    size_t offset = 0;
    // The body runs once even for size 0, so expat gets a final empty slice and reports the
    // missing root as an error. A size of 2.5 MiB gives slices of 1, 1 and 0.5 MiB, the last one
    // flagged final.
    do {
        size_t n = std::min(kSlice, size - offset);
        bool last = offset + n >= size;
        if (XML_Parse(parser, data ? data + offset : "", static_cast<int>(n), last ? XML_TRUE : XML_FALSE) ==
            XML_STATUS_ERROR) {
            ok = false;
            if (c.tooDeep) {
                reason = "elements nested deeper than " + std::to_string(kMaxDepth) + " levels";
            } else {
                reason = std::string(XML_ErrorString(XML_GetErrorCode(parser))) + " at line " +
                         std::to_string(XML_GetCurrentLineNumber(parser)) + ", column " +
                         std::to_string(XML_GetCurrentColumnNumber(parser));
            }
            break;
        }
        offset += n;
    } while (offset < size);
    XML_ParserFree(parser);
    if (!ok) {
        if (error) *error = reason;
        return std::nullopt;
    }
    return std::move(c.parsedData);
}

void XMLParser::finish(std::optional<Value> tree, const std::string& error, Success success, Failure failure) {
    auto self = shared_from_this();
    platform::runOnMain(
        [self, tree = std::move(tree), error, success = std::move(success), failure = std::move(failure)] {
            // Checked on the main queue just before the blocks, so an abort made there while this
            // closure is still queued suppresses both.
            if (self->aborted_) return;
            if (tree) {
                if (success) success(*tree);
            } else if (failure) {
                failure(error);
            }
        });
}

void XMLParser::parseDataSuccessFailure(Value::Bytes data, Success success, Failure failure) {
    auto self = shared_from_this();
    // The closure owns the bytes, since the parse may outlive this call.
    platform::Queue::global(platform::Queue::Priority::Background)
        ->async([self, data = std::move(data), success = std::move(success), failure = std::move(failure)] {
            std::string error;
            auto tree = convert(reinterpret_cast<const char*>(data.data()), data.size(), &error);
            self->finish(std::move(tree), error, success, failure);
        });
}

void XMLParser::abort() { aborted_ = true; }
