/*
 * Runs the conversation with support: it keeps the message list and its file, sends texts and
 * photos, and adds replies from the service and from local rules. A new message is stored first,
 * then waits in pending_ under a token; posting gives it a request id, and the completion with
 * that id takes it out and updates the list. A photo is uploaded before its address is posted.
 * While the page is closed, a completion loads the list, changes it, saves it and drops it again.
 * Uploads and user info use the global queue; results come back on the main queue.
 */
#include "app/feedback/ZVFeedbackManager.h"

#include <algorithm>
#include <cstdio>

#include "app/contacts/AddressBookAccessUtility.h"
#include "app/contacts/ContactCacheDataManager.h"
#include "app/feedback/AutoFeedback.h"
#include "app/feedback/AutoTag.h"
#include "app/foundation/AppConfiguration.h"
#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/foundation/database/AdvancedCalllog.h"
#include "platform/base/Mutex.h"
#include "platform/base/Utf.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Queue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Regex.h"
#include "platform/foundation/Text.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/Image.h"

using platform::FeedbackKit;
using platform::Value;

namespace {

platform::Mutex gManagerMutex;
// The slot is allocated once and never freed, so it stays valid while other statics are destroyed
// at exit.
std::shared_ptr<ZVFeedbackManager>& sharedSlot() {
    static auto* slot = new std::shared_ptr<ZVFeedbackManager>;
    return *slot;
}

double nowSeconds() { return platform::Clock::now(); }

// find with an empty part succeeds at position 0 of every text, so an empty keyword is made to
// match nothing. Bytes are compared as they are, which makes the match case-sensitive.
bool containsText(const std::string& text, const std::string& part) {
    return !part.empty() && text.find(part) != std::string::npos;
}

}  // namespace

// Gives a copy of the pointer taken under the lock, so the caller shares ownership. It is null
// until start has filled the slot.
std::shared_ptr<ZVFeedbackManager> ZVFeedbackManager::shareManager() {
    platform::MutexLock lock(gManagerMutex);
    return sharedSlot();
}

void ZVFeedbackManager::start() {
    UMFeedbackMessage::registerArchiveClass();
    FeedbackKit::setAppkey(AppConfiguration::feedbackAppKey());
    // Everything is ready before the manager is shared; from then on it lives on the main
    // thread.
    auto manager = std::make_shared<ZVFeedbackManager>();
    manager->getMessageFromFile();
    manager->checkAllMessageExistUrl();
    manager->autoFeedback_ = AutoFeedback::create();
    manager->autoTag_ = AutoTag::create();
    {
        platform::MutexLock lock(gManagerMutex);
        sharedSlot() = manager;
    }
    // The delegate is set before the first fetch is asked for, so that its completion finds a
    // receiver.
    FeedbackKit::setDelegate(manager);
    manager->getDataWithSuccessBlock(nullptr);
}

void ZVFeedbackManager::resetForTesting() {
    platform::MutexLock lock(gManagerMutex);
    sharedSlot().reset();
}

// Opening and closing.

void ZVFeedbackManager::initData() {
    // The user info goes out once while there is no account name and once more when there is one,
    // each time under its own flag. After the second, kUmfeedbackInfoLoad is set and this block is
    // skipped.
    if (!UserDefaultsCatalogue::read(UserDefaultsCatalogue::kUmfeedbackInfoLoad)) {
        const bool registered =
            !UserDefaultsCatalogue::read(UserDefaultsCatalogue::kVoipRegisterAccountName).value_or("").empty();
        if (!UserDefaultsCatalogue::read(UserDefaultsCatalogue::kUmfeedbackInfoLoadNoregister) || registered)
            uploadLocalUserInfo();
    }
    getMessageFromFile();
    // Links are not archived, so they are found again from the contents after each load here.
    checkAllMessageExistUrl();
    dataInited_ = true;
}

void ZVFeedbackManager::deinitData() {
    messageList_.clear();
    dataInited_ = false;
}

// Returns true only when it read the file itself; the caller passes that on to dropIfClosed. With
// the page open, or with changes the file lacks, the list in memory is used as it is, since
// reading would replace it.
bool ZVFeedbackManager::loadIfClosed() {
    if (dataInited_ || unsaved_) return false;
    getMessageFromFile();
    return true;
}

// Empties just a list that this completion loaded. If the save in between failed, unsaved_ is set
// and the list stays, because the file does not have the change yet.
void ZVFeedbackManager::dropIfClosed(bool loaded) {
    if (loaded && !dataInited_ && !unsaved_) messageList_.clear();
}

// The store.

std::string ZVFeedbackManager::getUMFeedbackPath() {
    return platform::Files::join(platform::Files::documentsDirectory(), kStoreFileName);
}

bool ZVFeedbackManager::saveAllMessageToFile() {
    Value::Array records;
    records.reserve(messageList_.size());
    for (const auto& m : messageList_) records.emplace_back(std::static_pointer_cast<platform::Record>(m));
    // The whole list is written each time, and the outcome is remembered in unsaved_. Loading and
    // dropping both look at that flag to learn whether memory is ahead of the file.
    unsaved_ = !platform::KeyedArchive::archiveToFile(Value(std::move(records)), getUMFeedbackPath());
    if (unsaved_) std::fprintf(stderr, "[feedback] %s cannot be written\n", kStoreFileName);
    return !unsaved_;
}

void ZVFeedbackManager::getMessageFromFile() {
    UMFeedbackMessage::registerArchiveClass();
    // The list in memory holds messages the file could not take: it is the newer.
    if (unsaved_) return;
    messageList_.clear();
    const std::string path = getUMFeedbackPath();
    const auto bytes = platform::Files::readFile(path);
    auto stored = bytes ? platform::KeyedArchive::unarchive(*bytes) : std::nullopt;
    // A file that cannot be read whole is kept aside, and every whole message it still
    // holds is shown again.
    const bool whole = stored.has_value();
    if (bytes && !whole) {
        (void)platform::Files::setAside(path);  // best effort: the unreadable file is replaced either way
        stored = platform::KeyedArchive::unarchiveSalvaged(bytes->data(), bytes->size());
    }
    if (stored && stored->isArray()) {
        // Records of another kind are passed over, so the list holds no null pointers.
        for (const auto& v : stored->arrayValue())
            if (auto m = v.recordAs<UMFeedbackMessage>()) messageList_.push_back(m);
        // A file that was read whole ends here even if its list is empty, and then gets no
        // greeting. A salvaged one must have given at least one message.
        if (whole || !messageList_.empty()) return;
    }
    // No message (no file, or nothing readable in it): a new conversation with the greeting.
    addLocalDevMessageNeedShowTime(platform::L("umeng_feedback_sayhello"), true);
}

// The counter lives in the user defaults, so numbering goes on after a restart: a stored 7 becomes
// 8, and the id is "8". Status changes and removals find messages by this id, so each new local
// message needs its own.
std::string ZVFeedbackManager::nextLocalId() {
    const int32_t id = UserDefaultsCatalogue::read(UserDefaultsCatalogue::kUmfeedbackMessageId) + 1;
    UserDefaultsCatalogue::write(UserDefaultsCatalogue::kUmfeedbackMessageId, id);
    return std::to_string(id);
}

void ZVFeedbackManager::addLocalDevMessageNeedShowTime(const std::string& text, bool showTime) {
    auto m = std::make_shared<UMFeedbackMessage>();
    m->messageId = nextLocalId();
    m->status = UMFeedbackMessage::kStatusSent;
    m->content = text;
    m->type = UMFeedbackMessage::kDevReply;
    m->createTime = nowSeconds();
    m->needShowTime = showTime;
    m->url = getUrlFromMessage(text);
    saveSingleMessage(m);
}

// Compares the clock with the last message in the list, so it has to be asked before the new
// message is appended. An empty list gives true: the first message shows its time.
bool ZVFeedbackManager::needShowTime() const {
    return messageList_.empty() || nowSeconds() - messageList_.back()->createTime > kTimeLineGap;
}

void ZVFeedbackManager::saveSingleMessage(const MessagePtr& message) {
    messageList_.push_back(message);
    (void)saveAllMessageToFile();  // a failure keeps the list in memory for the next save
}

void ZVFeedbackManager::saveArrayMessage(const Value::Array& replies) {
    for (size_t i = 0; i < replies.size(); ++i) {
        const Value& r = replies[i];
        auto m = std::make_shared<UMFeedbackMessage>();
        m->content = r["content"].stringValue();
        // The service counts in milliseconds and the list in seconds: 5000 becomes 5.
        m->createTime = r["created_at"].doubleValue() / 1000;
        m->messageId = r["reply_id"].stringValue();
        // The flag maps directly onto the status values: 0 is kStatusSent, 1 is kStatusFailed.
        m->status = r["is_failed"].intValue();
        m->type = r["type"].stringValue();
        // Only the first reply of a batch can show a time. For i = 0 nothing of the batch is in
        // the list yet, so the gap is measured from the message before it.
        m->needShowTime = i == 0 && needShowTime();
        m->url = getUrlFromMessage(m->content);
        messageList_.push_back(m);
    }
    (void)saveAllMessageToFile();  // a failure keeps the list in memory for the next save
}

// Matches by id and not by pointer: after a reload the list holds other objects than the pending
// sends do. Callers therefore set the status on their own object too. This changes memory only;
// saving is a separate step.
void ZVFeedbackManager::updateMessageStatusWithMessage(int32_t status, const UMFeedbackMessage& message) {
    for (auto& m : messageList_)
        if (m->messageId == message.messageId) m->status = status;
}

void ZVFeedbackManager::removeMessage(const UMFeedbackMessage& message) {
    auto it = std::find_if(messageList_.begin(), messageList_.end(),
                           [&](const MessagePtr& m) { return m->messageId == message.messageId; });
    if (it != messageList_.end()) messageList_.erase(it);
}

// pending_ is not stored, so a message saved as sending before a restart has no completion to wait
// for. Once it is older than kStaleSendAge it becomes failed; at exactly that age it is still left
// alone. The file is written only if something changed.
void ZVFeedbackManager::checkMessageAvailable() {
    const double now = nowSeconds();
    bool changed = false;
    for (auto& m : messageList_)
        if (m->status == UMFeedbackMessage::kStatusSending && now - m->createTime > kStaleSendAge) {
            m->status = UMFeedbackMessage::kStatusFailed;
            changed = true;
        }
    if (changed) (void)saveAllMessageToFile();  // a failure keeps the list in memory for the next save
}

// Links.

std::string ZVFeedbackManager::getUrlFromMessage(const std::string& content) {
    // Finds the first link alone, either with an http, https or ftp scheme or in the www form. A
    // host with neither is not found, and the result is then empty. The pattern is static, so it
    // is compiled once.
    static const platform::Regex kLink(
        "((http[s]{0,1}|ftp)://[a-zA-Z0-9\\.\\-]+\\.([a-zA-Z]{2,4})(:\\d+)?(/[a-zA-Z0-9\\.\\-~!@#$%^&*+?:_/=<>]*)?)|"
        "(www.[a-zA-Z0-9\\.\\-]+\\.([a-zA-Z]{2,4})(:\\d+)?(/[a-zA-Z0-9\\.\\-~!@#$%^&*+?:_/=<>]*)?)",
        platform::Regex::CaseInsensitive);
    auto match = kLink.firstMatch(content);
    return match ? match->text(content) : std::string();
}

void ZVFeedbackManager::checkAllMessageExistUrl() {
    for (auto& m : messageList_)
        if (m->type == UMFeedbackMessage::kDevReply) {
            // Only support's messages get a link, and an empty result leaves the present url in
            // place.
            std::string url = getUrlFromMessage(m->content);
            if (!url.empty()) m->url = std::move(url);
        }
}

// Sending.

void ZVFeedbackManager::queueSend(const MessagePtr& message, Block success, Block failed) {
    // The token names the entry until the service has given a request id, and it stays valid when
    // pending_ grows or shrinks, which a pointer or an index would not.
    const int token = nextToken_++;
    pending_.push_back({token, message, std::move(success), std::move(failed), std::nullopt});
    sendMessage(token);
}

bool ZVFeedbackManager::postDataWithBlockWithSuccessBlockWithFailedBlock(const Value::Dictionary& dict, Block block,
                                                                         Block success, Block failed) {
    // The caller's fields are taken over, but the five set below replace any values it gave for
    // them.
    Value::Dictionary fields = dict;
    fields["reply_id"] = Value(nextLocalId());
    fields["status"] = Value(static_cast<int32_t>(UMFeedbackMessage::kStatusSending));
    fields["created_at"] = Value(nowSeconds());
    fields["type"] = Value(UMFeedbackMessage::kUserReply);
    fields["need_show_time"] = Value(needShowTime() ? 1 : 0);
    auto message = UMFeedbackMessage::initWithCoder(fields);
    const bool wasUnsaved = unsaved_;
    messageList_.push_back(message);
    if (!saveAllMessageToFile()) {
        // Not stored: the page keeps what the person wrote and says so.
        messageList_.pop_back();
        // With the message gone again, memory is as far ahead of the file as it was before, so the
        // earlier flag returns. Left at true, it would stop later loads although nothing is
        // waiting to be saved.
        unsaved_ = wasUnsaved;
        return false;
    }
    message->postType = UMFeedbackMessage::kTypePost;
    queueSend(message, std::move(success), std::move(failed));
    // Runs after the send was queued, and only for a stored message; a failed save returns earlier
    // and calls none of the three blocks.
    if (block) block();
    return true;
}

void ZVFeedbackManager::repostDataWithBlockWithSuccessBlockWithFailedBlock(const MessagePtr& message, Block block,
                                                                           Block success, Block failed) {
    if (!message) return;
    // The caller's message may be another object than the one in the list, so the status is set on
    // both.
    updateMessageStatusWithMessage(UMFeedbackMessage::kStatusSending, *message);
    message->status = UMFeedbackMessage::kStatusSending;
    message->postType = UMFeedbackMessage::kTypeRepost;
    queueSend(message, std::move(success), std::move(failed));
    if (block) block();
}

// The pointer refers into the vector, so it must not be kept across anything that adds or removes
// entries.
ZVFeedbackManager::PendingSend* ZVFeedbackManager::pendingByToken(int token) {
    for (auto& p : pending_)
        if (p.token == token) return &p;
    return nullptr;
}

void ZVFeedbackManager::kitPost(int token, const std::string& content) {
    const std::string id = FeedbackKit::post({{"content", Value(content)}});
    // Looked up after the post instead of before it, so no pointer into pending_ is held across
    // the call. The stored id is what postFinishedWithError matches, and it also marks the entry
    // as posted.
    if (auto* p = pendingByToken(token)) p->requestId = id;
}

// Adds the hint once per installation's user defaults: the flag is set as soon as it is attached.
// The text waits in autoReplyArray and is shown when the send succeeds.
void ZVFeedbackManager::attachFirstReply(UMFeedbackMessage& message) {
    if (UserDefaultsCatalogue::read(UserDefaultsCatalogue::kUmfeedbackMessageFirstReply)) return;
    message.autoReplyArray = std::vector<std::string>{platform::L("umeng_feedback_hint2")};
    UserDefaultsCatalogue::write(UserDefaultsCatalogue::kUmfeedbackMessageFirstReply, true);
}

void ZVFeedbackManager::sendMessage(int token) {
    auto* p = pendingByToken(token);
    if (!p) return;
    // A copy of the shared pointer keeps the message alive even if its entry leaves pending_
    // during the calls below.
    auto message = p->message;
    // The order of the checks decides which prefix is used: a text that gets an automatic reply is
    // not looked at for tags. The plain post runs only when both return false, so the text goes
    // out once.
    if (!message->content.empty()) {
        // Either posts the text itself when it applies.
        if (needAutoReply(*message) || needAutoTag(*message)) return;
        kitPost(token, message->content);
        attachFirstReply(*message);
        return;
    }
    uploadImage(token, message->imageName);
}

bool ZVFeedbackManager::needAutoReply(UMFeedbackMessage& message) {
    const std::string& t = message.content;
    if (t.empty()) return false;
    bool applied = false;
    auto append = [&](const std::string& reply) {
        if (!message.autoReplyArray) message.autoReplyArray.emplace();
        message.autoReplyArray->push_back(reply);
        applied = true;
    };
    if (autoFeedback_)
        for (const auto& rule : autoFeedback_->getAutoReplyArray()) {
            if (!containsText(t, rule->keyword)) continue;
            // Without sub-keywords the keyword alone is enough. With them the text must contain
            // the keyword and at least one sub-keyword.
            if (rule->subkeywords.empty()) {
                append(rule->content);
                continue;
            }
            for (const auto& sub : rule->subkeywords)
                if (containsText(t, sub)) append(rule->content);
        }
    // Short texts count as answered even when no rule fits. "hello" has 5 UTF-16 units and
    // qualifies, "thanks" has 6 and does not. In UTF-8 bytes a single Chinese character would
    // already count as 3.
    if (!applied) applied = platform::text::utf16Length(t) < 6;
    if (!applied) return false;
    const std::string text = "[已回复]" + t;
    // Only the message is known here, so its entry is found by object identity. An entry that has
    // a request id was already posted and is skipped.
    for (auto& p : pending_)
        if (p.message.get() == &message && !p.requestId) {
            kitPost(p.token, text);
            break;
        }
    // No rule supplied a reply, so the text came here by its length and gets the general hint.
    if (!message.autoReplyArray) message.autoReplyArray = std::vector<std::string>{platform::L("umeng_feedback_hint1")};
    return true;
}

bool ZVFeedbackManager::needAutoTag(UMFeedbackMessage& message) {
    const std::string& t = message.content;
    if (t.empty() || !autoTag_) return false;
    std::optional<std::string> tag;
    for (const auto& rule : autoTag_->getAutoTagArray())
        for (const auto& keyword : rule->keywordsArray)
            if (containsText(t, keyword)) {
                // The break leaves only the keyword loop, so a later matching rule replaces the
                // tag: if rules with marks A and B match in that order, the text is sent with [B].
                // The stored content keeps no tag.
                tag = "[" + rule->mark + "]";
                break;
            }
    if (!tag) return false;
    for (auto& p : pending_)
        if (p.message.get() == &message && !p.requestId) {
            kitPost(p.token, *tag + t);
            break;
        }
    return true;
}

// Photos.

std::string ZVFeedbackManager::getImageName() {
    // Random names: two photos of one second never share a file, here or in the bucket.
    return platform::text::newUUID();
}

std::string ZVFeedbackManager::getUploadImagePath(const std::string& name) { return kUploadPath + name; }

std::string ZVFeedbackManager::uploadedImageAddress(const std::string& name) {
    return AppConfiguration::feedbackBucketBase() + getUploadImagePath(name);
}

void ZVFeedbackManager::uploadImage(int token, const std::string& fileName) {
    std::optional<std::string> png;
    // A name for which pathInside gives no path leaves png empty and ends in the failure branch,
    // as do an unreadable file and data that is no image.
    if (auto path = platform::Files::pathInside(platform::Files::documentsDirectory(), fileName)) {
        if (auto bytes = platform::Files::readFile(*path))
            if (auto image = platform::Image::imageWithData(*bytes)) {
                // The picture is decoded and encoded again, so the upload carries PNG data
                // whatever format the file has.
                auto data = image->pngData();
                png = std::string(data.begin(), data.end());
            }
    }
    const std::string name = getImageName();
    const std::string address = uploadedImageAddress(name);
    // A photo that cannot be read, or a bucket that is not https, fails like an upload.
    if (!png || !platform::text::startsWith(address, "https://")) {
        // Failure is reported through the main queue and not by a direct call, so the caller's
        // block after queueSend runs before the failed block.
        platform::Queue::main()->async([weak = weak_from_this(), token] {
            if (auto self = weak.lock()) self->uploadFailed(token);
        });
        return;
    }
    // The body is moved into the task, which then needs nothing from the manager while it runs;
    // the weak reference lets the manager go during a long upload.
    platform::Queue::global()->async([weak = weak_from_this(), token, address, body = std::move(*png)] {
        const std::string boundary = "Boundary+" + platform::text::newUUID();
        platform::HttpRequest request;
        request.method = "PUT";
        request.url = address;
        request.headers.set("Content-Type", "multipart/form-data; boundary=" + boundary);
        request.body = "--" + boundary + "\r\nContent-Type: application/octet-stream\r\n\r\n" + body + "\r\n--" +
                       boundary + "--\r\n";
        const bool ok = platform::HttpClient::send(request).succeeded();
        platform::Queue::main()->async([weak, token, address, ok] {
            auto self = weak.lock();
            if (!self) return;
            if (!ok) {
                self->uploadFailed(token);
                return;
            }
            // The entry is looked up again because it may have left pending_ during the upload.
            // The address is then posted as the text, while the message keeps its empty content
            // and its image name.
            auto* p = self->pendingByToken(token);
            if (!p) return;
            auto message = p->message;
            self->kitPost(token, address);
            self->attachFirstReply(*message);
        });
    });
}

// Completions.

void ZVFeedbackManager::postFinishedWithError(const std::string& requestId, const std::optional<std::string>& error) {
    // Entries without a request id are not considered, and a completion whose id is unknown is
    // ignored.
    auto it = std::find_if(pending_.begin(), pending_.end(),
                           [&](const PendingSend& p) { return p.requestId && *p.requestId == requestId; });
    if (it == pending_.end()) return;
    if (error) {
        postFailed(it);
        return;
    }
    // The entry is moved out and erased before any block runs, because a block may start a new
    // send and change pending_. From the erase on, the iterator is invalid.
    PendingSend done = std::move(*it);
    pending_.erase(it);
    const bool loaded = loadIfClosed();
    auto& m = done.message;
    if (m->postType == UMFeedbackMessage::kTypePost) {
        updateMessageStatusWithMessage(UMFeedbackMessage::kStatusSent, *m);
        m->status = UMFeedbackMessage::kStatusSent;
        (void)saveAllMessageToFile();  // a failure keeps the list in memory for the next save
    } else {
        // A resent message moves to the end with the time of its success.
        removeMessage(*m);
        m->status = UMFeedbackMessage::kStatusSent;
        // Asked after the removal, so the gap is measured from the message that now comes last and
        // not from the resent one itself. The new time is set afterwards.
        m->needShowTime = needShowTime();
        m->createTime = nowSeconds();
        saveSingleMessage(m);
    }
    if (m->autoReplyArray)
        for (const auto& text : *m->autoReplyArray) addLocalDevMessageNeedShowTime(text, false);
    // The list is dropped before the block is called, so with the page closed the block finds it
    // already empty.
    dropIfClosed(loaded);
    if (done.success) done.success();
}

// Shared end for a failed post and a failed upload. The iterator must point to an entry; it is
// invalid after the erase, which is why everything later works on the moved copy.
void ZVFeedbackManager::postFailed(std::vector<PendingSend>::iterator it) {
    PendingSend done = std::move(*it);
    pending_.erase(it);
    const bool loaded = loadIfClosed();
    updateMessageStatusWithMessage(UMFeedbackMessage::kStatusFailed, *done.message);
    done.message->status = UMFeedbackMessage::kStatusFailed;
    // Saved at once: a list loaded for this completion is dropped afterwards.
    (void)saveAllMessageToFile();  // a failure keeps the list in memory for the next save
    dropIfClosed(loaded);
    if (done.failed) done.failed();
}

// A failed upload has no request id yet, so the token leads to its entry. An entry that is already
// gone is left out silently.
void ZVFeedbackManager::uploadFailed(int token) {
    auto it = std::find_if(pending_.begin(), pending_.end(), [&](const PendingSend& p) { return p.token == token; });
    if (it != pending_.end()) postFailed(it);
}

// Replies.

void ZVFeedbackManager::getDataWithSuccessBlock(Block block) {
    platform::Queue::main()->async([weak = weak_from_this(), block = std::move(block)] {
        auto self = weak.lock();
        if (!self) return;
        FeedbackKit::get();
        // A null block, as start passes it, leaves a block from an earlier request waiting.
        if (block) self->getDataBlock_ = block;
    });
}

void ZVFeedbackManager::getFinishedWithError(const std::optional<std::string>& error) {
    const bool loaded = loadIfClosed();
    // Taken out first, so it runs at most once and a block set later belongs to the next fetch.
    // The explicit nullptr is needed because a moved-from std::function has no specified content.
    Block block = std::move(getDataBlock_);
    getDataBlock_ = nullptr;
    bool arrived = false;
    if (!error) {
        const Value::Array replies = FeedbackKit::theNewReplies();
        if (!replies.empty()) {
            saveArrayMessage(replies);
            // The count grows by the size of the batch: a stored 2 and 3 new replies give 5.
            UserDefaultsCatalogue::write(UserDefaultsCatalogue::kUmfeedbackMessageCount,
                                         UserDefaultsCatalogue::read(UserDefaultsCatalogue::kUmfeedbackMessageCount) +
                                             static_cast<int32_t>(replies.size()));
            UserDefaultsCatalogue::write(UserDefaultsCatalogue::kShouldMenuPointShow, true);
            arrived = true;
        }
    }
    // Runs after an error as well, so stale sends are found even when no replies could be fetched;
    // this is why the list is loaded before the error is looked at.
    checkMessageAvailable();
    dropIfClosed(loaded);
    if (arrived) platform::NotificationCenter::defaultCenter().post(kRepliesArrived);
    // Reached with the list saved and, on a closed page, dropped again. After an error or an empty
    // answer the block is discarded without a call.
    if (arrived && block) block();
}

// What the service is told about the user.

std::string ZVFeedbackManager::remarkText() {
    // The parts are joined by bars in a fixed order: optional "tweak|", first start date, newer or
    // upgrader, channel code, contacts, account name. With 12 cached contacts the fourth part
    // reads "contact:12"; an absent date or name leaves its place empty.
    const std::string tweak = AdvancedCalllog::canHaveTweak() ? "tweak|" : "";
    const auto first = UserDefaultsCatalogue::read(UserDefaultsCatalogue::kFirstLoadZuviTime);
    const std::string date = first ? platform::DateFormatter::format(*first, "yyyy-MM-dd") : "";
    const std::string newer = UserDefaultsCatalogue::read(UserDefaultsCatalogue::kIsZuviNewer) ? "newer" : "upgrader";
    std::string contacts = "no accessible";
    if (AddressBookAccessUtility::isAccessible())
        contacts = "contact:" + std::to_string(ContactCacheDataManager::instance()->contactsCacheDict().size());
    const std::string account =
        UserDefaultsCatalogue::read(UserDefaultsCatalogue::kVoipRegisterAccountName).value_or("");
    return tweak + date + " | " + newer + " | " + kChannelCode + " |" + contacts + " | " + account;
}

void ZVFeedbackManager::uploadLocalUserInfo() {
    const bool registered =
        !UserDefaultsCatalogue::read(UserDefaultsCatalogue::kVoipRegisterAccountName).value_or("").empty();
    // Sets the flag that belongs to the present state, the same one initData tests, so that the
    // next opening does not send the info again.
    UserDefaultsCatalogue::write(
        registered ? UserDefaultsCatalogue::kUmfeedbackInfoLoad : UserDefaultsCatalogue::kUmfeedbackInfoLoadNoregister,
        true);
    FeedbackKit::setRemarkInfo({{":", Value(remarkText())}});
}

void ZVFeedbackManager::sendUserInfo(const std::string& text) {
    // The service call is moved off the calling thread. updateUserInfo touches no member of the
    // manager, so it shares no list state with the main thread.
    platform::Queue::global()->async([weak = weak_from_this(), text] {
        if (auto self = weak.lock()) self->updateUserInfo(text);
    });
}

void ZVFeedbackManager::updateUserInfo(const std::string& text) {
    FeedbackKit::updateUserInfo({{"contact", Value(Value::Dictionary{{"user info", Value(text)}})}});
}
