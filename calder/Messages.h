#pragma once
// Every message class of the service API, declared from Messages.def.
#include "calder/MessageBase.h"

namespace calder {

// Base of the responses of the unsigned services: "error_code", 0 on success.
class ZVResponseMessage : public MessageBase {
public:
    std::string className() const override = 0;
    long long error_code = 0;
};

// Base of the responses of the account services: "result_code", 2000 on success.
class SecureResponseMessage : public MessageBase {
public:
    std::string className() const override = 0;
    long long result_code = 0;
};

class NullableBooleanMessage;
class NullableDoubleMessage;
class NullableNumberMessage;
// Optional scalars: absent when null, present with any value when set.
using OptFlag = Nested<NullableBooleanMessage>;
using OptReal = Nested<NullableDoubleMessage>;
using OptNumber = Nested<NullableNumberMessage>;

// Deep copy through the class's field table.
#define CALDER_COPYABLE(Name)                                       \
    Name(const Name& other) : Name() { copyMessage(*this, other); } \
    Name& operator=(const Name& other) {                            \
        if (this != &other) copyMessage(*this, other);              \
        return *this;                                               \
    }

#define CALDER_MESSAGE(Name, Base, ...)                          \
    class Name : public Base {                                   \
    public:                                                      \
        Name() = default;                                        \
        ~Name() override = default;                              \
        std::string className() const override { return #Name; } \
        __VA_ARGS__                                              \
    };
#define CALDER_FIELD(Type, member, written) Type member{};
#define CALDER_FIELD_K(Type, member, key, written) Type member{};
#define CALDER_ROOT(Type, member) Type member{};
#define CALDER_ACCOUNT_LAYOUT(Type, written) \
    Type result{};                           \
    long long req_id = 0;                    \
    std::string sign;                        \
    std::string err_msg;
#define CALDER_EXTRA(...) __VA_ARGS__
#define CALDER_QUERY(...)

#include "calder/Messages.def"

#include "calder/MessagesUndef.def"

}  // namespace calder
