/*
 * Holds one contact's values, read through the interface and changed only through the concrete
 * class. The setters just store: IndexTable keeps its own per-slot copy of the weight and hash of
 * the name, which updateContact renews after the change.
 */
#pragma once
// The search engine's view of one contact.

#include <cstdint>
#include <string>

namespace tallis {

class IContactRecord {
public:
    virtual int32_t getId() const = 0;
    virtual const std::u16string& getName() const = 0;
    virtual int32_t getWeight() const = 0;
    virtual int32_t getTag() const = 0;
    virtual bool isEnabled() const = 0;
    virtual bool hasNumber() const = 0;
    virtual ~IContactRecord() = default;
};

class ContactRecord : public IContactRecord {
public:
    ContactRecord(int32_t id, const std::u16string& name, int32_t weight, int32_t tag, bool enabled, bool hasNumber)
        : name_(name), id_(id), weight_(weight), tag_(tag), enabled_(enabled), hasNumber_(hasNumber) {}

    int32_t getId() const override { return id_; }
    // Refers to the record's own string, whose address IndexTable keeps per slot, so it must not
    // be used once the record is deleted.
    const std::u16string& getName() const override { return name_; }
    int32_t getWeight() const override { return weight_; }
    int32_t getTag() const override { return tag_; }
    bool isEnabled() const override { return enabled_; }
    bool hasNumber() const override { return hasNumber_; }

    // Assigns in place: the string's address stays, but views of its old characters may dangle.
    void setName(const std::u16string& name) { name_ = name; }
    void setWeight(int32_t weight) { weight_ = weight; }
    void setTag(int32_t tag) { tag_ = tag; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    void setHasNumber(bool hasNumber) { hasNumber_ = hasNumber; }

private:
    std::u16string name_;  // first: no padding before the 32-bit fields
    // Has no setter, since IndexTable finds the record's slot by this id.
    int32_t id_;
    int32_t weight_;
    int32_t tag_;
    bool enabled_;
    bool hasNumber_;
};

}  // namespace tallis
