/*
 * Keeps service accounts, their messages and their picture links in the background SQLite
 * database, with rows filed under the key that userPhone() gives. Messages of an account form a
 * chain: each row names the one before it in pre_msg, the insert methods build and mend these
 * links, and reading a page of history walks them backwards. The account row holds a summary of
 * its thread (unread count, newest text and time), which must be brought up to date whenever the
 * thread's newest end changes. Public methods open their own database block and report failure as
 * false.
 */
#include "app/serviceaccounts/PublicNumberProvider.h"

#include <openssl/evp.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <unordered_set>
#include <utility>
#include <variant>

#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/foundation/database/DataBaseModel.h"
#include "app/net/CalderFeatureExecutor.h"
#include "platform/base/Log.h"
#include "platform/dispatch/Clock.h"

namespace {

using Binding = std::variant<std::string, int64_t>;

// One prepared statement with its values bound in order.
class Statement {
public:
    // Leaves the statement null when preparing or binding fails; callers test it with the bool
    // operator, or call step(), which then gives SQLITE_MISUSE and so no row.
    Statement(sqlite3* db, const char* sql, const std::vector<Binding>& values) {
        if (!db || sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr) != SQLITE_OK) {
            platform::logf(platform::LogLevel::Warning, "[serviceaccounts] preparing a statement failed: %s\n",
                           db ? sqlite3_errmsg(db) : "no database");
            sqlite3_finalize(statement_);
            statement_ = nullptr;
            return;
        }
        int index = 1;
        for (const auto& value : values) {
            // Numbers are bound as integers and the rest as text. SQLITE_TRANSIENT makes SQLite
            // copy the text, which is needed because the value list is often a temporary that is
            // gone before the first step.
            const int rc =
                std::holds_alternative<int64_t>(value)
                    ? sqlite3_bind_int64(statement_, index, std::get<int64_t>(value))
                    : sqlite3_bind_text(statement_, index, std::get<std::string>(value).data(),
                                        static_cast<int>(std::get<std::string>(value).size()), SQLITE_TRANSIENT);
            // Also reached when more values are given than the SQL has placeholders: a half-bound
            // statement must not run.
            if (rc != SQLITE_OK) {
                sqlite3_finalize(statement_);
                statement_ = nullptr;
                return;
            }
            ++index;
        }
    }
    ~Statement() { sqlite3_finalize(statement_); }
    // The object owns its handle; a copy would finalize it a second time.
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    explicit operator bool() const { return statement_ != nullptr; }
    sqlite3_stmt* get() const { return statement_; }
    int step() { return statement_ ? sqlite3_step(statement_) : SQLITE_MISUSE; }
    // Copies the column at once, since SQLite's pointer does not outlive the next step or the
    // finalize.
    std::string text(int column) const {
        return PublicNumberProvider::safeStringFromCString(sqlite3_column_text(statement_, column));
    }
    int64_t integer(int column) const { return sqlite3_column_int64(statement_, column); }

private:
    sqlite3_stmt* statement_ = nullptr;
};

// Duplicate is kept apart from Failed because a row that is already there is an ordinary case: the
// insert methods answer it with an update.
enum class Outcome { Done, Duplicate, Failed };

// Runs one statement that returns no rows.
Outcome run(sqlite3* db, const char* sql, const std::vector<Binding>& values) {
    Statement s(db, sql, values);
    if (!s) return Outcome::Failed;
    const int rc = s.step();
    // An update that matches no row ends here as well, so Done does not prove that a row was
    // changed.
    if (rc == SQLITE_DONE) return Outcome::Done;
    // The extended code is needed to tell a repeated key from other broken constraints, such as a
    // missing required value, which remain failures.
    const int extended = sqlite3_extended_errcode(db);
    if (extended == SQLITE_CONSTRAINT_PRIMARYKEY || extended == SQLITE_CONSTRAINT_UNIQUE) return Outcome::Duplicate;
    platform::logf(platform::LogLevel::Warning, "[serviceaccounts] a statement failed: %s\n", sqlite3_errmsg(db));
    return Outcome::Failed;
}

// Callers capture locals by reference and read them right after this returns, so they rely on the
// block having finished by then.
void inBackground(const DataBaseModel::Callback& block) {
    DataBaseModel::executeInDatabase(block, DataBaseModel::kBackgroundDatabase);
}

std::string sha256Hex(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha256(), nullptr) != 1) return {};
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < length; ++i) {
        // High half first, then the low one: the byte 0x3f becomes "3f". The 32 bytes of a SHA-256
        // digest give 64 characters.
        out += kHex[digest[i] >> 4];
        out += kHex[digest[i] & 15];
    }
    return out;
}

// The order is a contract with messageFrom, which reads by position. A column added here must be
// added there at the same index.
constexpr const char* kMessageColumns =
    "message_id, user_phone, type, notify_type, title, desc, notification, remark, keynotes, send_id, create_time, "
    "receive_time, status, source, pre_msg, url";

PublicNumberMessage messageFrom(const Statement& s) {
    PublicNumberMessage m;
    m.msgId = s.text(0);
    m.userPhone = s.text(1);
    m.type = s.text(2);
    m.notifyType = s.text(3);
    m.title = s.text(4);
    m.desc = s.text(5);
    m.notification = s.text(6);
    m.remark = s.text(7);
    m.keynotes = s.text(8);
    m.sendId = s.text(9);
    m.createTime = s.integer(10);
    m.receiveTime = s.integer(11);
    m.status = static_cast<int32_t>(s.integer(12));
    m.source = s.text(13);
    m.prevMsg = s.text(14);
    m.url = s.text(15);
    return m;
}

// Stores one message linked to `previous` (a link to itself is none). A message stored
// before is relinked when asked to and a previous message is given; only the current
// user's row is relinked.
Outcome insertMessage(sqlite3* db, const PublicNumberMessage& msg, const std::string& user,
                      const std::optional<std::string>& previous, bool relink) {
    // An empty link marks the start of a thread. Dropping a link to the message itself keeps a
    // walk along pre_msg from standing still.
    const std::string link = previous && *previous != msg.msgId ? *previous : std::string();
    // Stored as the receive time. The insert names no columns, so its values must follow the
    // table's own order; status is written as 1 whatever msg.status holds.
    const auto now = static_cast<int64_t>(platform::Clock::now());
    const Outcome outcome =
        run(db, "insert into public_number_message values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, ?, ?, ?)",
            {msg.msgId, msg.userPhone, msg.type, msg.notifyType, msg.title, msg.desc, msg.notification, msg.remark,
             msg.keynotes, msg.sendId, msg.createTime, now, msg.source, link, msg.url});
    // A relink changes pre_msg alone; text, receive time and status of the stored row stay, so a
    // deleted message that is fetched again stays deleted. The result remains Duplicate, which
    // keeps it out of the count of new messages.
    if (outcome == Outcome::Duplicate && relink && !link.empty() && !msg.msgId.empty())
        return run(db, "update public_number_message set pre_msg = ? where message_id = ? and user_phone = ?",
                   {link, msg.msgId, user}) == Outcome::Failed
                   ? Outcome::Failed
                   : Outcome::Duplicate;
    return outcome;
}

}  // namespace

// SQL NULL arrives as a null pointer and becomes an empty text, so a reader can't tell NULL from
// an empty column.
std::string PublicNumberProvider::safeStringFromCString(const unsigned char* text) {
    return text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

// The key that separates users in the tables: the registered account name if there is one, else a
// hash of the token, else empty. Rows are found again only under the same key, so a change in how
// it is derived hides what was stored before.
std::string PublicNumberProvider::userPhone() {
    if (auto name = UserDefaultsCatalogue::read(UserDefaultsCatalogue::kVoipRegisterAccountName);
        name && !name->empty())
        return *name;
    // Rows outlive sessions and go into usage records: they never hold the token itself.
    const auto token = CalderFeatureExecutor::getToken();
    return token && !token->empty() ? sha256Hex(*token) : std::string();
}

// Adds new accounts and, for those already stored, updates availability alone: name, menus, links
// and unread count keep their stored values. One failure makes the result false, but the remaining
// accounts are still tried. An empty list succeeds without opening the database.
bool PublicNumberProvider::addPublicNumberInfos(const std::vector<PublicNumberModel>& infos) {
    if (infos.empty()) return true;
    const std::string user = userPhone();
    bool ok = true;
    inBackground([&](sqlite3* db) {
        for (const auto& m : infos) {
            const Outcome inserted =
                run(db,
                    "insert into public_number_info (user_phone, send_id, name, data, menus, error_url, icon_link, "
                    "logo_link, company_name, desc, available, new_msg_count) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                    "?, 0)",
                    {user, m.sendId, m.name, m.data, m.menus, m.errorUrl, m.iconLink, m.logoLink, m.compName, m.desc,
                     int64_t{m.available}});
            // Each link on its own, so that a known icon link does not keep the logo out.
            (void)run(db, "insert or ignore into public_number_icons (link) values (?)", {m.iconLink});
            (void)run(db, "insert or ignore into public_number_icons (link) values (?)", {m.logoLink});
            // The insert's result was kept while the links were written, so that the links are
            // recorded for a known account too; the list query needs a row for both.
            if (inserted == Outcome::Failed) {
                ok = false;
            } else if (inserted == Outcome::Duplicate &&
                       run(db, "update public_number_info set available = ? where send_id = ? and user_phone = ?",
                           {int64_t{m.available}, m.sendId, user}) == Outcome::Failed) {
                ok = false;
            }
        }
    });
    return ok;
}

// Appends to `infos` without clearing it. An empty outcome is still a success; false means that
// the query could not be prepared.
bool PublicNumberProvider::getPublicNumberInfos(std::vector<PublicNumberModel>& infos) {
    const std::string user = userPhone();
    bool ok = false;
    inBackground([&](sqlite3* db) {
        // Listed: available for the user, both links known, and a shown message stored (each
        // account once, the newest batch first).
        Statement s(db,
                    "select a.user_phone, a.send_id, a.name, data, menus, error_url, icon_link, logo_link, "
                    "company_name, a.desc, available, new_msg_time, new_msg_count, new_msg_desc, b.path, c.path from "
                    "public_number_info a inner join public_number_icons b on b.link = a.icon_link inner join "
                    "public_number_icons c on c.link = a.logo_link where a.user_phone = ? and a.available = 1 and "
                    "exists (select 1 from public_number_message d where d.user_phone = a.user_phone and d.send_id = "
                    "a.send_id and d.status = 1) order by new_msg_time DESC",
                    {user});
        if (!s) return;
        ok = true;
        // The indexes follow the select list above: 0 to 13 come from the account row, 14 and 15
        // are the icon's and the logo's path.
        while (s.step() == SQLITE_ROW) {
            PublicNumberModel m;
            m.userPhone = s.text(0);
            m.sendId = s.text(1);
            m.name = s.text(2);
            m.data = s.text(3);
            m.menus = s.text(4);
            m.errorUrl = s.text(5);
            m.iconLink = s.text(6);
            m.logoLink = s.text(7);
            m.compName = s.text(8);
            m.desc = s.text(9);
            m.available = static_cast<int32_t>(s.integer(10));
            m.newMsgTime = static_cast<int32_t>(s.integer(11));
            m.newMsgCount = static_cast<int32_t>(s.integer(12));
            m.msgContent = s.text(13);
            m.iconPath = s.text(14);
            m.logoPath = s.text(15);
            infos.push_back(std::move(m));
        }
    });
    return ok;
}

// Resets the unread count and leaves the newest text and time, so the account keeps its place in
// the list. An id with no row also gives true.
bool PublicNumberProvider::clearNewCountForServiceId(const std::string& sendId) {
    const std::string user = userPhone();
    bool ok = false;
    inBackground([&](sqlite3* db) {
        ok = run(db, "update public_number_info set new_msg_count = 0 where send_id = ? and user_phone = ?",
                 {sendId, user}) == Outcome::Done;
    });
    return ok;
}

bool PublicNumberProvider::addPublicNumberMsgsWithTheBeforeMsgId(const std::vector<PublicNumberMessage>& msgs,
                                                                 const PublicNumberMessage* before) {
    // A vector of pairs keeps the accounts in order of first appearance: messages for A, B, A
    // become A with two messages and B with one.
    std::vector<std::pair<std::string, std::vector<PublicNumberMessage>>> groups;
    for (const auto& m : msgs) {
        auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == m.sendId; });
        if (it == groups.end()) it = groups.insert(groups.end(), {m.sendId, {}});
        it->second.push_back(m);
    }
    // Every account's messages are tried; a failure of one is the batch's failure.
    bool ok = true;
    // The call stands left of `&& ok`, since the other way round a first failure would skip the
    // remaining accounts.
    for (const auto& [sendId, group] : groups)
        ok = addPublicNumberMsgsWithServiceIdAndMsgsAreBeforeTheMsg(group, sendId, before) && ok;
    return ok;
}

// Stores one account's batch as a piece of its chain. With X the newest stored message and a batch
// created at 30 and 20, the one from 20 is linked to X and the one from 30 to the one from 20.
// With `before` given, the batch goes in front of that message instead and the account's summary
// is left alone.
bool PublicNumberProvider::addPublicNumberMsgsWithServiceIdAndMsgsAreBeforeTheMsg(
    const std::vector<PublicNumberMessage>& msgs, const std::string& sendId, const PublicNumberMessage* before) {
    if (msgs.empty()) return true;
    const std::string user = userPhone();
    std::vector<PublicNumberMessage> sorted = msgs;
    // Linking needs oldest first. The sort is stable, so messages with the same creation time keep
    // the order they were given in.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return a.createTime < b.createTime; });
    bool result = true;
    int32_t stored = 0;
    inBackground([&](sqlite3* db) {
        // The anchor: the newest stored message of the thread (older than `before`). An
        // older batch hangs under it, and `before` is relinked to the batch below.
        std::optional<std::string> anchor;
        {
            // Both branches build the object in place, which is why this works although Statement
            // can't be copied. The strict `<` keeps `before` from becoming its own anchor, and the
            // inner scope finalizes the query before the inserts begin.
            Statement s = before ? Statement(db,
                                             "select message_id from public_number_message where user_phone = ? and "
                                             "send_id = ? and create_time < ? order by create_time DESC limit 1",
                                             {user, sendId, before->createTime})
                                 : Statement(db,
                                             "select message_id from public_number_message where user_phone = ? and "
                                             "send_id = ? order by create_time DESC limit 1",
                                             {user, sendId});
            // With no stored message the anchor stays empty and the batch starts a thread of its
            // own.
            if (s.step() == SQLITE_ROW) anchor = s.text(0);
        }
        std::optional<std::string> link;
        // The first message must not be relinked to the anchor when already stored. Take a chain
        // 1, 2, 3 and a batch 2, 3, 4: the anchor is 3, and linking 2 to it would make a loop, as
        // 3 already points to 2. So 2 keeps its link to 1, 3 is linked to 2 again, and 4 is added
        // after 3.
        bool first = true;
        for (const auto& m : sorted) {
            // The batch's oldest message continues the stored thread when it is new; one
            // stored before keeps its link.
            const Outcome outcome =
                first && anchor ? insertMessage(db, m, user, anchor, false) : insertMessage(db, m, user, link, true);
            first = false;
            if (outcome == Outcome::Failed) {
                result = false;
                // In a thread that was empty, the first failure ends the batch; otherwise the
                // remaining messages are still tried.
                if (!anchor) break;
            } else if (outcome == Outcome::Done) {
                // Counts rows that are really new: a batch of three with two already stored raises
                // the unread count by 1, so repeated fetches don't inflate it.
                ++stored;
            }
            link = m.msgId;
        }
        // `link` now names the last message handled, the newest of a complete batch, and `before`
        // is hung after it to close the gap. An unset link means that nothing was handled, and the
        // old link stays.
        if (before && link && *link != before->msgId)
            (void)run(db, "update public_number_message set pre_msg = ? where message_id = ? and user_phone = ?",
                      {*link, before->msgId, user});
    });
    // Only a batch at the newest end changes the summary. This holds even if no row was new: the
    // count then grows by 0, while text and time are written again. back() has an element because
    // an empty batch returned at the top.
    if (!before) {
        const auto& newest = sorted.back();
        if (!updatePublicInfoWithSendIdNewCountContentAndCreateTime(sendId, stored, newest.desc, newest.createTime))
            result = false;
    }
    return result;
}

// A message that is already stored counts as success, and its link is replaced if a usable
// `previous` is given. The outcome starts as Failed, so a block that does not run is reported as a
// failure.
bool PublicNumberProvider::insertOneMessageAndPreviousMsg(const PublicNumberMessage& msg,
                                                          const std::optional<std::string>& previous) {
    const std::string user = userPhone();
    Outcome outcome = Outcome::Failed;
    inBackground([&](sqlite3* db) { outcome = insertMessage(db, msg, user, previous, true); });
    return outcome != Outcome::Failed;
}

// Changes one link and does not check that `previous` is stored; a walk that later meets a missing
// message ends with false. An empty `previous` makes the message the start of its thread.
bool PublicNumberProvider::updateTheBeforeMsgWithPrevMsg(const std::string& msgId, const std::string& previous) {
    if (msgId == previous) return true;  // no message links to itself
    const std::string user = userPhone();
    bool ok = false;
    inBackground([&](sqlite3* db) {
        ok = run(db, "update public_number_message set pre_msg = ? where message_id = ? and user_phone = ?",
                 {previous, msgId, user}) == Outcome::Done;
    });
    return ok;
}

// The count is added to the stored one, not set: 3 unread and a newCount of 2 give 5, and 0
// refreshes text and time alone. Text and time are overwritten without a comparison, so the caller
// must pass the thread's newest message.
bool PublicNumberProvider::updatePublicInfoWithSendIdNewCountContentAndCreateTime(const std::string& sendId,
                                                                                  int32_t newCount,
                                                                                  const std::string& content,
                                                                                  int64_t createTime) {
    const std::string user = userPhone();
    bool ok = false;
    inBackground([&](sqlite3* db) {
        ok = run(db,
                 "update public_number_info set new_msg_count = new_msg_count + ?, new_msg_desc = ?, new_msg_time = ? "
                 "where send_id = ? and user_phone = ?",
                 {int64_t{newCount}, content, createTime, sendId, user}) == Outcome::Done;
    });
    return ok;
}

// Derives the summary's text and time again from the newest message still shown, as is needed once
// the newest one has been deleted. If none is left, both are reset to empty and 0. The values
// leave the block in locals, and the update then runs in a block of its own.
bool PublicNumberProvider::updatePublicInfoDescriptionWithSendId(const std::string& sendId) {
    const std::string user = userPhone();
    bool selected = false;
    std::string desc;
    int64_t time = 0;
    inBackground([&](sqlite3* db) {
        Statement s(db,
                    "select desc, create_time from public_number_message where status = 1 and send_id = ? and "
                    "user_phone = ? order by create_time DESC limit 1",
                    {sendId, user});
        if (!s) return;
        selected = true;
        if (s.step() == SQLITE_ROW) {
            desc = s.text(0);
            time = s.integer(1);
        }
    });
    return selected && updatePublicInfoWithSendIdNewCountContentAndCreateTime(sendId, 0, desc, time);
}

// Reads a page of history by walking pre_msg backwards, putting each message at the front so that
// the list ends up oldest first. In a thread 1, 2, 3, 4 with a count of 2, no start id gives 3, 4
// and the start id "3" gives 1, 2. Messages already in `list` count towards `count`, so a full
// page needs an empty list.
bool PublicNumberProvider::getPublicNumberMsgsWithSendIdCountFromMsgId(std::vector<PublicNumberMessage>& list,
                                                                       const std::string& sendId, int32_t count,
                                                                       const std::optional<std::string>& fromMsgId) {
    const std::string user = userPhone();
    bool result = true;
    inBackground([&](sqlite3* db) {
        std::string current;
        bool include = true;
        if (!fromMsgId) {
            Statement s(db,
                        "select message_id from public_number_message where send_id = ? and user_phone = ? order by "
                        "create_time DESC limit 1",
                        {sendId, user});
            if (!s) {
                result = false;
                return;
            }
            // A thread without messages is no error: the list stays as it was and the result is
            // true.
            if (s.step() != SQLITE_ROW) return;
            current = s.text(0);
        } else {
            // The given message is one the caller already has, so it is visited for its link but
            // not listed.
            current = *fromMsgId;
            include = false;
        }
        const std::string select = std::string("select ") + kMessageColumns +
                                   " from public_number_message where message_id = ? and user_phone = ?";
        std::unordered_set<std::string> visited;
        // Stops when an id comes up a second time, so that links forming a loop can't keep the
        // walk running.
        while (visited.insert(current).second) {
            Statement s(db, select.c_str(), {current, user});
            if (!s || s.step() != SQLITE_ROW) {
                // The start id or a link names a message that isn't stored for this user. What was
                // gathered up to here stays in the list although the result is false.
                result = false;
                return;
            }
            PublicNumberMessage m = messageFrom(s);
            // A deleted message is left out of the list and doesn't use up the count, but its link
            // is still followed to reach the older ones.
            if (include && m.status == 1) list.insert(list.begin(), m);
            if (static_cast<int64_t>(list.size()) >= count) return;
            if (m.prevMsg.empty() || m.prevMsg == current) return;
            current = m.prevMsg;
            include = true;
        }
    });
    return result;
}

// Marks messages as deleted instead of removing the rows: their links hold the chain together, and
// the kept id stops a later fetch from bringing the message back as new. The account's summary
// isn't changed here; updatePublicInfoDescriptionWithSendId derives it again.
bool PublicNumberProvider::deletePublicNumberMsgs(const std::vector<PublicNumberMessage>& msgs) {
    bool ok = true;
    inBackground([&](sqlite3* db) {
        for (const auto& m : msgs)
            if (run(db, "update public_number_message set status = 0 where message_id = ?", {m.msgId}) != Outcome::Done)
                ok = false;
    });
    return ok;
}

// Sums the unread counts of the user's available accounts. With no such account the sum is NULL,
// which SQLite reads as the integer 0, and a query that can't be prepared leaves the total at 0 as
// well.
int32_t PublicNumberProvider::getNewMsgCount() {
    const std::string user = userPhone();
    int64_t total = 0;
    inBackground([&](sqlite3* db) {
        Statement s(db, "select sum(new_msg_count) from public_number_info where available = 1 and user_phone = ?",
                    {user});
        if (s.step() == SQLITE_ROW) total = s.integer(0);
    });
    return static_cast<int32_t>(total);
}
