#pragma once
// Shares a title and a text made from the item through the share sheet (held until the
// sheet is answered), or, for a number of no contact that nobody has identified, opens the
// SMS composer with the text as body.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/dialer/ui/operation/OperationCommandBase.h"

class CallLogDataModel;
class ContactCacheDataModel;
class SearchItemModel;

class ShareContactCommand : public OperationCommandBase {
public:
    std::string className() const override { return "ShareContactCommand"; }
    void onExecute() override;

    // Title and text for any item; another object gives an empty title and no text.
    static std::string shareTitleFromData(const OperationTarget& data);
    static std::optional<std::string> shareMessageFromData(const OperationTarget& data);
    static std::string shareTitleFromCallLog(const std::shared_ptr<CallLogDataModel>& call);
    static std::string shareMessageFromCallLog(const std::shared_ptr<CallLogDataModel>& call);
    static std::string shareTitleFromSearchResult(const std::shared_ptr<SearchItemModel>& hit);
    static std::string shareMessageFromSearchResult(const std::shared_ptr<SearchItemModel>& hit);
    static std::string shareTitleFromCacheItem(const std::shared_ptr<ContactCacheDataModel>& contact);
    static std::string shareMessageFromCacheItem(const std::shared_ptr<ContactCacheDataModel>& contact);
    // False only for a call record or dial-pad hit of no contact (person id below 0)
    // without a useful identification.
    static bool canExcuteZVShareController(const OperationTarget& data);

    // A contact's full name from the cache, or empty.
    static std::string shareNameByPersonID(int32_t personId);
    // Each phone, then each e-mail address of the person, each followed by a line feed.
    static std::string shareNumberEmailsByPersonID(int32_t personId);
};
