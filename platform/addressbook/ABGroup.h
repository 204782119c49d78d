#pragma once
// Groups and sources of the address book, as seen through one reference (AddressBook).
// A group lives in one source (the local store, an Exchange or a MobileMe account) and
// holds people by record id. Edits stay the reference's own until it saves.
#include <memory>
#include <optional>
#include <string>

#include "platform/addressbook/ABPerson.h"

namespace platform::ab {

enum class SourceType : int { Local = 0, Exchange = 1, MobileMe = 2 };

struct SourceRecord {
    RecordID id = kInvalidRecordID;
    SourceType type = SourceType::Local;
    std::string name;
};

// The id no group is ever given (lists use it for their "not in a group" entry).
inline constexpr RecordID kReservedGroupID = 65535;

struct GroupData;

class GroupRecord {
public:
    // kInvalidRecordID until the group is first saved.
    RecordID recordID() const;
    RecordID sourceID() const;
    // Nothing for an unnamed group or without access.
    std::optional<std::string> name() const;
    // False without access or when the address book refuses the name.
    bool setName(const std::string& name);

    // --- inside platform/addressbook ---
    GroupRecord(std::shared_ptr<BookState> book, std::shared_ptr<GroupData> data);
    const std::shared_ptr<GroupData>& data() const { return data_; }
    const std::shared_ptr<BookState>& book() const { return book_; }

private:
    std::shared_ptr<BookState> book_;
    std::shared_ptr<GroupData> data_;
};

}  // namespace platform::ab
