/*
 * Turns a request message into a URL query with a table built from Messages.def. The definitions
 * are expanded twice: first into one function per message class, then into calls of these
 * functions, which fill a single static table. Each entry pairs a key with a writer instantiated
 * for one member and one rule. marshal finds the class by the message's className(), takes its
 * keys in their listed order and writes them one at a time, adding the separators itself.
 */
#include "calder/UrlMarshaller.h"

#include <type_traits>

#include "calder/Messages.h"
#include "calder/ValueText.h"

namespace calder {
namespace {

using Writer = void (*)(const MessageBase& message, const char* key, std::string& out);

struct QueryKey {
    const char* key;
    Writer write;
};

struct QueryClass {
    const char* name;
    std::vector<QueryKey> keys;
};

// The class to cast to comes from the member pointer's own type, so a member inherited from a base
// message is read through that base. The cast is unchecked: it relies on findQueryClass having
// matched the message's class name to the table entry that holds this writer.
template <auto M>
const auto& get(const MessageBase& m) {
    using C = typename detail::MemberOf<decltype(M)>::Class;
    return static_cast<const C&>(m).*M;
}

void pair(const char* key, const std::string& value, std::string& out) {
    out += key;
    out += '=';
    out += value;
}

// How a query value is written (the rules of Messages.def).
enum class Rule { Always, WhenSet, Unsigned, Each };

template <class T>
constexpr bool isOptional = std::is_same_v<T, OptFlag> || std::is_same_v<T, OptReal> || std::is_same_v<T, OptNumber>;

// One value by its member type; the rule is checked against the type when compiled.
template <Rule R, class T>
void writeValue(const T& v, const char* k, std::string& out) {
    if constexpr (std::is_same_v<T, Text>) {
        static_assert(R == Rule::Always || R == Rule::WhenSet);
        // With an empty text, Always still writes "k=" while WhenSet writes nothing.
        if (R == Rule::Always || !v.empty()) pair(k, percentEncode(v), out);
    } else if constexpr (std::is_same_v<T, Flag>) {
        static_assert(R == Rule::Always);
        pair(k, boolToString(v), out);
    } else if constexpr (std::is_same_v<T, Integer>) {
        static_assert(R == Rule::Always || R == Rule::Unsigned);
        // A value of -1 becomes 18446744073709551615 under Unsigned and stays -1 under Always.
        pair(k, R == Rule::Unsigned ? uint64ToString(v) : int64ToString(v), out);
    } else if constexpr (std::is_same_v<T, Real>) {
        static_assert(R == Rule::Always);
        pair(k, doubleToString(v), out);
    } else if constexpr (isOptional<T>) {
        // Left out when absent.
        static_assert(R == Rule::WhenSet || (R == Rule::Unsigned && std::is_same_v<T, OptNumber>));
        if (!v) return;
        if constexpr (std::is_same_v<T, OptFlag>) pair(k, boolToString(v->value), out);
        if constexpr (std::is_same_v<T, OptReal>) pair(k, doubleToString(v->value), out);
        if constexpr (std::is_same_v<T, OptNumber>)
            pair(k, R == Rule::Unsigned ? uint64ToString(v->value) : int64ToString(v->value), out);
    } else if constexpr (std::is_same_v<T, TextList>) {
        // One pair per non-empty item, joined by '&'.
        static_assert(R == Rule::Each);
        // first changes only when an item is written, so skipped items leave no stray '&': the
        // items "a", "" and "b c" under key k give "k=a&k=b%20c".
        bool first = true;
        for (const std::string& item : v) {
            if (item.empty()) continue;
            if (!first) out += '&';
            first = false;
            pair(k, percentEncode(item), out);
        }
    } else {
        // The condition depends on T, so it fails only when a member of an unlisted type is really
        // used in a query.
        static_assert(sizeof(T) == 0, "no query form for this member type");
    }
}

template <auto M, Rule R>
void writeField(const MessageBase& m, const char* k, std::string& out) {
    writeValue<R>(get<M>(m), k, out);
}

// A field of a nested message; nothing when the nested message is absent.
template <auto Outer, auto Inner, Rule R>
void writeNested(const MessageBase& m, const char* k, std::string& out) {
    if (const auto& nested = get<Outer>(m)) writeValue<R>((*nested).*Inner, k, out);
}

template <class Field>
using NestedClass = typename Field::element_type;

// One function per message class of Messages.def: those with a CALDER_QUERY add
// their query list.
#define CALDER_MESSAGE(Name, Base, ...)                                         \
    void addQueryOf_##Name([[maybe_unused]] std::vector<QueryClass>& classes) { \
        using Self [[maybe_unused]] = Name;                                     \
        [[maybe_unused]] const char* name = #Name;                              \
        __VA_ARGS__                                                             \
    }
#define CALDER_FIELD(...)
#define CALDER_FIELD_K(...)
#define CALDER_ROOT(...)
#define CALDER_ACCOUNT_LAYOUT(...)
#define CALDER_EXTRA(...)
// Each key entry expands with its own trailing comma, so the entries of a query list must stand
// without commas between them.
#define CALDER_QUERY(...) classes.push_back({name, {__VA_ARGS__}});
#define CALDER_QUERY_FIELD(member, rule) QueryKey{#member, &writeField<&Self::member, Rule::rule>},
// The key is the inner member's name alone; the outer member does not show in the query.
#define CALDER_QUERY_NESTED(member, inner, rule) \
    QueryKey{#inner, &writeNested<&Self::member, &NestedClass<decltype(Self::member)>::inner, Rule::rule>},

#include "calder/Messages.def"

#undef CALDER_MESSAGE
// The second pass ignores the fields and only calls the functions made by the first, so the table
// keeps the order of Messages.def.
#define CALDER_MESSAGE(Name, Base, ...) addQueryOf_##Name(classes);

const std::vector<QueryClass>& queryClasses() {
    static const std::vector<QueryClass> classes = [] {
        std::vector<QueryClass> classes;
#include "calder/Messages.def"
        return classes;
    }();
    return classes;
}

#include "calder/MessagesUndef.def"

const QueryClass* findQueryClass(const MessageBase& message) {
    const std::string name = message.className();
    for (const QueryClass& c : queryClasses())
        if (name == c.name) return &c;
    return nullptr;
}

}  // namespace

bool UrlMarshaller::queryKeys(const MessageBase& message, std::vector<std::string>& keys) {
    const QueryClass* c = findQueryClass(message);
    if (!c) return false;
    for (const QueryKey& k : c->keys) keys.emplace_back(k.key);
    return true;
}

bool UrlMarshaller::writeQueryField(const MessageBase& message, const std::string& key, std::string& out) {
    const QueryClass* c = findQueryClass(message);
    if (!c) return false;
    for (const QueryKey& k : c->keys) {
        // The first match wins, so keys must be unique within a class, nested ones included. A
        // known key whose value is left out still returns true, with nothing appended.
        if (key == k.key) {
            k.write(message, k.key, out);
            return true;
        }
    }
    return false;
}

bool UrlMarshaller::marshal(const MessageBase& message, std::string& text) {
    std::vector<std::string> keys;
    if (!queryKeys(message, keys)) return false;
    bool first = true;
    for (const std::string& key : keys) {
        // Written to a separate string first, because the separator may only be added once the
        // pair is known not to be empty. If the first key is left out and the second gives "b=1",
        // the query is "?b=1".
        std::string pairText;
        if (!writeQueryField(message, key, pairText)) return false;
        if (pairText.empty()) continue;
        text += first ? '?' : '&';
        text += pairText;
        first = false;
    }
    return true;
}

bool UrlMarshaller::unmarshal(const std::string&, MessageBase&) { return false; }

}  // namespace calder
