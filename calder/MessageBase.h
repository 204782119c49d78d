#pragma once
// The message model: every request and response body is a tree of messages.
// Each message class is described once (Messages.def); the description gives
// the class its members and gives the marshallers a table of fields to walk.
#include <cstddef>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace calder {

class MessageBase {
public:
    MessageBase() = default;
    MessageBase(const MessageBase&) = default;
    MessageBase& operator=(const MessageBase&) = default;
    virtual ~MessageBase() = default;
    // The class's own name; the only identity the marshallers use.
    virtual std::string className() const { return "MessageBase"; }
};

// Member types of the field kinds.
using Text = std::string;
using Integer = long long;
using Flag = bool;
using Real = double;
template <class T>
using Nested = std::unique_ptr<T>;
template <class T>
using MessageList = std::vector<std::unique_ptr<T>>;
using TextList = std::vector<std::string>;
using IntegerList = std::vector<long long>;
using FlagList = std::vector<bool>;

enum class FieldKind { Text, Integer, Flag, Real, Nested, MessageList, TextList, IntegerList, FlagList };

// When the JSON writer emits a field.
enum class Written {
    Always,    // always, also empty, 0 or false
    WhenSet,   // text or list not empty, integer or real not 0, flag true, nested present
    Required,  // nested message always written (its defaults when absent)
    Root,      // the field is the whole document: a bare scalar or a bare array
};

// Operations on a nested message field or a list of messages of one class.
struct NestedOps {
    std::unique_ptr<MessageBase> (*create)();
    MessageBase* (*get)(void* field);
    void (*reset)(void* field, std::unique_ptr<MessageBase> value);
    std::size_t (*size)(void* field);
    MessageBase* (*at)(void* field, std::size_t index);
    void (*append)(void* field, std::unique_ptr<MessageBase> value);
    void (*clear)(void* field);
};

struct FieldDesc {
    const char* key;
    FieldKind kind;
    Written written;
    void* (*ref)(MessageBase& message);  // the member inside a message of the class
    const NestedOps* nested;             // for Nested and MessageList
};

struct MessageClass {
    std::string name;
    std::vector<FieldDesc> fields;  // base class fields first
    std::unique_ptr<MessageBase> (*create)();
    const FieldDesc* find(const std::string& key) const;
    const FieldDesc* root() const;  // the Root field, or null
};

// The class of a message name, or null for "MessageBase" and unknown names.
const MessageClass* findMessageClass(const std::string& name);
// Every message class, in the marshaller's order.
const std::vector<const MessageClass*>& allMessageClasses();

// Deep copy of every field of src into dst (both of the same class).
void copyMessage(MessageBase& dst, const MessageBase& src);
// A new deep copy of a message.
std::unique_ptr<MessageBase> cloneMessage(const MessageBase& src);

namespace detail {

template <class M>
struct MemberOf;
template <class C, class T>
struct MemberOf<T C::*> {
    using Class = C;
    using Type = T;
};

template <class T>
struct NestedOpsFor {
    static std::unique_ptr<MessageBase> create() { return std::make_unique<T>(); }
    static MessageBase* get(void* f) { return static_cast<Nested<T>*>(f)->get(); }
    static void reset(void* f, std::unique_ptr<MessageBase> v) {
        static_cast<Nested<T>*>(f)->reset(static_cast<T*>(v.release()));
    }
    static std::size_t size(void* f) { return static_cast<MessageList<T>*>(f)->size(); }
    static MessageBase* at(void* f, std::size_t i) { return (*static_cast<MessageList<T>*>(f))[i].get(); }
    static void append(void* f, std::unique_ptr<MessageBase> v) {
        static_cast<MessageList<T>*>(f)->emplace_back(static_cast<T*>(v.release()));
    }
    static void clear(void* f) { static_cast<MessageList<T>*>(f)->clear(); }
    static constexpr NestedOps ops{create, get, reset, size, at, append, clear};
};

template <class T>
struct KindOf;
template <>
struct KindOf<Text> {
    static constexpr FieldKind kind = FieldKind::Text;
    using Element = void;
};
template <>
struct KindOf<Integer> {
    static constexpr FieldKind kind = FieldKind::Integer;
    using Element = void;
};
template <>
struct KindOf<Flag> {
    static constexpr FieldKind kind = FieldKind::Flag;
    using Element = void;
};
template <>
struct KindOf<Real> {
    static constexpr FieldKind kind = FieldKind::Real;
    using Element = void;
};
template <>
struct KindOf<TextList> {
    static constexpr FieldKind kind = FieldKind::TextList;
    using Element = void;
};
template <>
struct KindOf<IntegerList> {
    static constexpr FieldKind kind = FieldKind::IntegerList;
    using Element = void;
};
template <>
struct KindOf<FlagList> {
    static constexpr FieldKind kind = FieldKind::FlagList;
    using Element = void;
};
template <class T>
struct KindOf<std::unique_ptr<T>> {
    static constexpr FieldKind kind = FieldKind::Nested;
    using Element = T;
};
template <class T>
struct KindOf<std::vector<std::unique_ptr<T>>> {
    static constexpr FieldKind kind = FieldKind::MessageList;
    using Element = T;
};

template <auto M>
void* memberRef(MessageBase& m) {
    using C = typename MemberOf<decltype(M)>::Class;
    return &(static_cast<C&>(m).*M);
}

template <auto M>
FieldDesc field(const char* key, Written written) {
    using T = typename MemberOf<decltype(M)>::Type;
    using K = KindOf<T>;
    const NestedOps* ops = nullptr;
    if constexpr (!std::is_void_v<typename K::Element>) ops = &NestedOpsFor<typename K::Element>::ops;
    return FieldDesc{key, K::kind, written, &memberRef<M>, ops};
}

}  // namespace detail
}  // namespace calder
