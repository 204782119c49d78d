#pragma once
// The service-account store: the accounts each user of the device follows and the messages
// they sent, in three tables of the main database. Every operation runs its statements
// synchronously on the database's background connection (also when called from the main
// thread) and binds every value it puts into a statement. A result of false means that a
// statement failed; an account or message already stored is not a failure.
//
// Rows belong to the current user: the free-call account name, or, before one is stored, a
// digest of the session token (the token itself is never stored).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/serviceaccounts/PublicNumberMessage.h"
#include "app/serviceaccounts/PublicNumberModel.h"

class PublicNumberProvider {
public:
    static std::string safeStringFromCString(const unsigned char* text);
    // The current user; empty text when neither an account name nor a token is held.
    static std::string userPhone();

    // Stores the accounts for the current user. An account stored before keeps its row
    // and takes the new `available`.
    [[nodiscard]] static bool addPublicNumberInfos(const std::vector<PublicNumberModel>& infos);
    // Appends the current user's listed accounts (available, with a shown message), the
    // newest batch first.
    [[nodiscard]] static bool getPublicNumberInfos(std::vector<PublicNumberModel>& infos);
    [[nodiscard]] static bool clearNewCountForServiceId(const std::string& sendId);

    // Stores fetched messages, account by account. Without a `before` message they are
    // new: they raise the unread counts by the messages stored and become each account's
    // latest; with one they are older than it and change no count.
    [[nodiscard]] static bool addPublicNumberMsgsWithTheBeforeMsgId(const std::vector<PublicNumberMessage>& msgs,
                                                                    const PublicNumberMessage* before);
    [[nodiscard]] static bool addPublicNumberMsgsWithServiceIdAndMsgsAreBeforeTheMsg(
        const std::vector<PublicNumberMessage>& msgs, const std::string& sendId, const PublicNumberMessage* before);
    // Stores one message linked to `previous`; a message stored before is relinked to it.
    [[nodiscard]] static bool insertOneMessageAndPreviousMsg(const PublicNumberMessage& msg,
                                                             const std::optional<std::string>& previous);
    [[nodiscard]] static bool updateTheBeforeMsgWithPrevMsg(const std::string& msgId, const std::string& previous);
    [[nodiscard]] static bool updatePublicInfoWithSendIdNewCountContentAndCreateTime(const std::string& sendId,
                                                                                     int32_t newCount,
                                                                                     const std::string& content,
                                                                                     int64_t createTime);
    // Makes the account's latest description and time those of its newest shown message.
    [[nodiscard]] static bool updatePublicInfoDescriptionWithSendId(const std::string& sendId);
    // Reads up to `count` shown messages of the account's thread into `list` (oldest
    // first): from the newest, or from the one before `fromMsgId`. False when a link
    // leads to a message that is not stored (what was read stays in the list).
    [[nodiscard]] static bool getPublicNumberMsgsWithSendIdCountFromMsgId(std::vector<PublicNumberMessage>& list,
                                                                          const std::string& sendId, int32_t count,
                                                                          const std::optional<std::string>& fromMsgId);
    // Marks the messages deleted; they stay links of their thread.
    [[nodiscard]] static bool deletePublicNumberMsgs(const std::vector<PublicNumberMessage>& msgs);
    // The unread messages of the current user's available accounts; 0 on failure.
    [[nodiscard]] static int32_t getNewMsgCount();
};
