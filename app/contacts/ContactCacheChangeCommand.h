#pragma once
// Change commands: every change of the contact set after start-up goes to the contact
// cache, the property cache, the search engine, the number map and the cache tables, in
// this order. A changed contact is a delete of its old record and an add of its new one.
// Single commands announce themselves with N_PERSON_DATA_CHANGED on the calling thread;
// batches (the merge of outside changes) write the tables in one transaction.
#include <cstdint>
#include <memory>
#include <vector>

class ContactCacheDataModel;

inline constexpr const char* N_PERSON_DATA_CHANGED = "N_PERSON_DATA_CHANGED";
inline constexpr const char* KEY_PERSON_CHANGED = "KEY_PERSON_CHANGED";

class ContactCacheChangeCommand {
public:
    using Record = std::shared_ptr<ContactCacheDataModel>;

    explicit ContactCacheChangeCommand(Record contact) : contact_(std::move(contact)) {}
    virtual ~ContactCacheChangeCommand() = default;

    const Record& contact() const { return contact_; }
    // 0 added, 1 deleted, 2 updated.
    virtual int32_t changeType() const { return 0; }

    virtual void excuteCache() {}
    virtual void executeSearchCache() {}
    virtual void excuteEngine() {}
    virtual void excuteMapping() {}
    // The table step on the background connection; false when it rolled back.
    [[nodiscard]] virtual bool executeDB() { return true; }

    // The steps in order, then N_PERSON_DATA_CHANGED on the calling thread.
    void onExecute();
    // The steps without the notification.
    void onExecuteMulti();

protected:
    Record contact_;
};

class DeleteContactCacheChangeCommand : public ContactCacheChangeCommand {
public:
    using ContactCacheChangeCommand::ContactCacheChangeCommand;
    int32_t changeType() const override { return 1; }
    void excuteCache() override;
    void executeSearchCache() override;
    void excuteEngine() override;
    void excuteMapping() override;
    [[nodiscard]] bool executeDB() override;
};

class AddContactCacheChangeCommand : public ContactCacheChangeCommand {
public:
    using ContactCacheChangeCommand::ContactCacheChangeCommand;
    int32_t changeType() const override { return 0; }
    void excuteCache() override;
    void executeSearchCache() override;
    void excuteEngine() override;
    void excuteMapping() override;
    [[nodiscard]] bool executeDB() override;
};

class UpdateContactCacheChangeCommand : public ContactCacheChangeCommand {
public:
    UpdateContactCacheChangeCommand(std::shared_ptr<DeleteContactCacheChangeCommand> remove,
                                    std::shared_ptr<AddContactCacheChangeCommand> add);
    int32_t changeType() const override { return 2; }
    void excuteCache() override;
    void executeSearchCache() override;
    void excuteEngine() override;
    void excuteMapping() override;
    [[nodiscard]] bool executeDB() override;

private:
    std::shared_ptr<DeleteContactCacheChangeCommand> delete_;
    std::shared_ptr<AddContactCacheChangeCommand> add_;
};

class ContactCacheChangeCommandManager {
public:
    // A batch of delete and add commands: the in-memory steps of each, and all their
    // table changes in one transaction. False when the transaction rolled back.
    [[nodiscard]] static bool executeChangeModels(
        const std::vector<std::shared_ptr<ContactCacheChangeCommand>>& commands);
};
