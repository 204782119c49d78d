/*
 * Turns the message catalogue into run-time field tables and copies messages through them.
 * Messages.def is included twice here: the first pass makes each entry a function holding one
 * static MessageClass, the second makes the same entries the address list the registry is filled
 * from. Lookups by class name go through that registry. copyMessage and cloneMessage call each
 * other to walk a message tree, so a field without a table entry is not copied.
 */
#include "calder/Messages.h"

#include <unordered_map>

namespace calder {
namespace {

// The fields a class inherits, chosen by its direct base. The general template has no body, so a
// catalogue entry with a new base needs its own specialisation before the program builds.
template <class B>
std::vector<FieldDesc> baseFields();
template <>
std::vector<FieldDesc> baseFields<MessageBase>() {
    return {};
}
template <>
std::vector<FieldDesc> baseFields<ZVResponseMessage>() {
    return {detail::field<&ZVResponseMessage::error_code>("error_code", Written::Always)};
}
template <>
std::vector<FieldDesc> baseFields<SecureResponseMessage>() {
    return {detail::field<&SecureResponseMessage::result_code>("result_code", Written::Always)};
}

template <class T>
std::unique_ptr<MessageBase> createOf() {
    return std::make_unique<T>();
}

// Base fields go in first, then the class's own. As find() returns the first match, an inherited
// field would win over an own field with the same key.
MessageClass makeClass(const char* name, std::vector<FieldDesc> base, std::vector<FieldDesc> own,
                       std::unique_ptr<MessageBase> (*create)()) {
    MessageClass c;
    c.name = name;
    c.fields = std::move(base);
    c.fields.insert(c.fields.end(), own.begin(), own.end());
    c.create = create;
    return c;
}

// The table is built on the first call and then stays at one address, which lets the registry keep
// plain pointers to it. Each field macro ends in a comma, so the fields of an entry line up as one
// initialiser list.
#define CALDER_MESSAGE(Name, Base, ...)                                                                     \
    const MessageClass& classOf_##Name() {                                                                  \
        using Self [[maybe_unused]] = Name;                                                                 \
        static const MessageClass c = makeClass(#Name, baseFields<Base>(), {__VA_ARGS__}, &createOf<Name>); \
        return c;                                                                                           \
    }
#define CALDER_FIELD(Type, member, written) detail::field<&Self::member>(#member, Written::written),
#define CALDER_FIELD_K(Type, member, key, written) detail::field<&Self::member>(key, Written::written),
#define CALDER_ROOT(Type, member) detail::field<&Self::member>("NONAME", Written::Root),
#define CALDER_ACCOUNT_LAYOUT(Type, written) \
    CALDER_FIELD(Type, result, written)      \
    CALDER_FIELD(Integer, req_id, WhenSet)   \
    CALDER_FIELD(Text, sign, WhenSet)        \
    CALDER_FIELD(Text, err_msg, WhenSet)
// Expands to nothing because only fields belong in the table. A data member declared through
// CALDER_EXTRA would therefore be skipped by copyMessage.
#define CALDER_EXTRA(...)
#define CALDER_QUERY(...)

#include "calder/Messages.def"

#undef CALDER_MESSAGE
// For the second pass an entry shrinks to the address of its table; the field arguments are
// dropped. The order of the list is the order of Messages.def.
#define CALDER_MESSAGE(Name, Base, ...) &classOf_##Name(),

struct Registry {
    std::vector<const MessageClass*> all;
    std::unordered_map<std::string, const MessageClass*> byName;
    Registry() {
        all = {
#include "calder/Messages.def"
        };
        for (const MessageClass* c : all) byName.emplace(c->name, c);
    }
};

#include "calder/MessagesUndef.def"

// Built on first use, so static objects in other source files can look up classes during start-up
// whatever the initialisation order.
const Registry& registry() {
    static const Registry r;
    return r;
}

}  // namespace

const FieldDesc* MessageClass::find(const std::string& key) const {
    for (const FieldDesc& f : fields)
        if (key == f.key) return &f;
    return nullptr;
}

const FieldDesc* MessageClass::root() const {
    for (const FieldDesc& f : fields)
        if (f.written == Written::Root) return &f;
    return nullptr;
}

const MessageClass* findMessageClass(const std::string& name) {
    const auto& map = registry().byName;
    auto it = map.find(name);
    return it == map.end() ? nullptr : it->second;
}

const std::vector<const MessageClass*>& allMessageClasses() { return registry().all; }

// Does nothing when the class is unknown or the two class names differ. The check must come first,
// since ref() casts both messages to the table's class without testing them.
void copyMessage(MessageBase& dst, const MessageBase& src) {
    const MessageClass* cls = findMessageClass(src.className());
    if (!cls || dst.className() != src.className()) return;
    MessageBase& from = const_cast<MessageBase&>(src);  // read only
    for (const FieldDesc& f : cls->fields) {
        void* d = f.ref(dst);
        void* s = f.ref(from);
        switch (f.kind) {
        case FieldKind::Text: *static_cast<Text*>(d) = *static_cast<Text*>(s); break;
        case FieldKind::Integer: *static_cast<Integer*>(d) = *static_cast<Integer*>(s); break;
        case FieldKind::Flag: *static_cast<Flag*>(d) = *static_cast<Flag*>(s); break;
        case FieldKind::Real: *static_cast<Real*>(d) = *static_cast<Real*>(s); break;
        case FieldKind::TextList: *static_cast<TextList*>(d) = *static_cast<TextList*>(s); break;
        case FieldKind::IntegerList: *static_cast<IntegerList*>(d) = *static_cast<IntegerList*>(s); break;
        case FieldKind::FlagList: *static_cast<FlagList*>(d) = *static_cast<FlagList*>(s); break;
        case FieldKind::Nested: {
            MessageBase* child = f.nested->get(s);
            // An absent child in the source clears the one in dst. The clone is finished before
            // reset() frees the old child, so copying a message onto itself works.
            f.nested->reset(d, child ? cloneMessage(*child) : nullptr);
            break;
        }
        case FieldKind::MessageList: {
            // On a self-copy clear() would empty the source too: a list of 3 would end with 0
            // items.
            if (d == s) break;
            f.nested->clear(d);
            const std::size_t n = f.nested->size(s);
            for (std::size_t i = 0; i < n; ++i) {
                MessageBase* item = f.nested->at(s, i);
                // A null item becomes a default message, so length and positions hold: [a, null,
                // b] gives three items, the middle one with default fields.
                f.nested->append(d, item ? cloneMessage(*item) : f.nested->create());
            }
            break;
        }
        }
    }
}

// Null when the class name is not in the registry. Otherwise the class's own create() makes a
// default message, which copyMessage then fills.
std::unique_ptr<MessageBase> cloneMessage(const MessageBase& src) {
    const MessageClass* cls = findMessageClass(src.className());
    if (!cls) return nullptr;
    std::unique_ptr<MessageBase> copy = cls->create();
    copyMessage(*copy, src);
    return copy;
}

void CallLogRequestMessage::add_data(const CallItemMessage& item) {
    data.push_back(std::make_unique<CallItemMessage>(item));
}

void ContactRequestMessage::add_item(const ContactItemMessage& item) {
    items.push_back(std::make_unique<ContactItemMessage>(item));
}

// Stores a copy of the value and frees any guess set earlier.
void YellowpageInfoRequestMessage::set_guess(const NullableBooleanMessage& value) {
    guess = std::make_unique<NullableBooleanMessage>(value);
}

void YellowpageInfoRequestMessage::set_loc(const LocationMessage& value) {
    loc = std::make_unique<LocationMessage>(value);
}

}  // namespace calder
