#pragma once
// The single owner of the user's conversation with support: the ordered list of messages
// in memory and in FeedBack.plist, sending text and photos through the feedback service
// kit (photos go to the cloud-storage bucket first), the automatic replies and tags, the
// replies fetched from the service with the unread count and the personal-centre red
// point, and the remark and contact details handed to the service.
//
// Threads: start() runs once on the start-up load thread and prepares everything before
// the manager is shared; from then on the list, the sends and the kit's completions live
// on the main thread. getDataWithSuccessBlock, sendUserInfo and updateUserInfo may be called
// from any thread (the first moves to the main queue). Blocks run on the main thread. Pages
// ask the manager to fetch and observe `kRepliesArrived`; they fetch nothing themselves.
//
// Each send is matched to its completion by the request id the kit gave its post (or by
// its own upload), so a completion always finds the message it belongs to. A completion
// that arrives while the conversation page is closed loads the stored conversation
// first, applies itself and saves, so the stored conversation stays whole.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/feedback/UMFeedbackMessage.h"
#include "platform/foundation/Value.h"
#include "platform/kits/FeedbackKit.h"

class AutoFeedback;
class AutoTag;

class ZVFeedbackManager : public platform::FeedbackKitDelegate, public std::enable_shared_from_this<ZVFeedbackManager> {
public:
    using Block = std::function<void()>;
    using MessagePtr = std::shared_ptr<UMFeedbackMessage>;

    static constexpr double kTimeLineGap = 300;
    static constexpr double kStaleSendAge = 30;
    static constexpr const char* kStoreFileName = "FeedBack.plist";
    static constexpr const char* kUploadPath = "/test/feedback/ios/pic/";
    static constexpr const char* kChannelCode = "010100";

    // Nothing before start().
    static std::shared_ptr<ZVFeedbackManager> shareManager();
    static void start();
    // Drops the shared manager (tests).
    static void resetForTesting();

    // The conversation page opens and closes the in-memory conversation.
    void initData();
    void deinitData();
    bool dataInited() const { return dataInited_; }
    // The live list, oldest first.
    std::vector<MessagePtr>& getAllMessage() { return messageList_; }

    // A new message: {"content": text or "", "image_name": photo file or ""}. `block` runs
    // before the call returns; success or failure later. False, with nothing sent, kept or
    // called, when the message could not be stored (a full disk, a read-only folder).
    [[nodiscard]] bool postDataWithBlockWithSuccessBlockWithFailedBlock(const platform::Value::Dictionary& dict,
                                                                        Block block, Block success, Block failed);
    // Sends a failed message again.
    void repostDataWithBlockWithSuccessBlockWithFailedBlock(const MessagePtr& message, Block block, Block success,
                                                            Block failed);
    // Posted on the main thread when a fetch stored new replies (no object, no user info).
    static constexpr const char* kRepliesArrived = "N_FEEDBACK_REPLIES_ARRIVED";
    // Asks for new replies; the block runs only when at least one arrived, after
    // `kRepliesArrived`.
    void getDataWithSuccessBlock(Block block);
    // The contact details the user typed, handed to the service off the main thread.
    void sendUserInfo(const std::string& text);
    // The same, on the calling thread.
    void updateUserInfo(const std::string& text);

    // Automatic reply and tag of a text message: true when they applied and posted it.
    bool needAutoReply(UMFeedbackMessage& message);
    bool needAutoTag(UMFeedbackMessage& message);

    // The first link in a text (web or ftp address, or one starting "www."), or "".
    static std::string getUrlFromMessage(const std::string& content);
    static std::string getUMFeedbackPath();
    static std::string getUploadImagePath(const std::string& name);
    // The full address support receives for an uploaded photo.
    static std::string uploadedImageAddress(const std::string& name);
    // A new photo name.
    static std::string getImageName();
    // The remark describing the installation.
    static std::string remarkText();

    // Rewrites FeedBack.plist with the whole list, atomically. While it cannot be written
    // the list stays in memory (even with the page closed) and goes out with the next save.
    [[nodiscard]] bool saveAllMessageToFile();

    const std::shared_ptr<AutoFeedback>& autoFeedback() const { return autoFeedback_; }
    const std::shared_ptr<AutoTag>& autoTag() const { return autoTag_; }

    // Kit callbacks (main thread).
    void getFinishedWithError(const std::optional<std::string>& error) override;
    void postFinishedWithError(const std::string& requestId, const std::optional<std::string>& error) override;

private:
    struct PendingSend {
        int token = 0;
        MessagePtr message;
        Block success, failed;
        std::optional<std::string> requestId;
    };

    void sendMessage(int token);
    PendingSend* pendingByToken(int token);
    void kitPost(int token, const std::string& content);
    void attachFirstReply(UMFeedbackMessage& message);
    void uploadImage(int token, const std::string& fileName);
    void uploadFailed(int token);
    void postFailed(std::vector<PendingSend>::iterator it);
    void queueSend(const MessagePtr& message, Block success, Block failed);

    void addLocalDevMessageNeedShowTime(const std::string& text, bool showTime);
    bool needShowTime() const;
    void saveArrayMessage(const platform::Value::Array& replies);
    void saveSingleMessage(const MessagePtr& message);
    void updateMessageStatusWithMessage(int32_t status, const UMFeedbackMessage& message);
    void removeMessage(const UMFeedbackMessage& message);
    void getMessageFromFile();
    void checkMessageAvailable();
    void checkAllMessageExistUrl();
    void uploadLocalUserInfo();
    static std::string nextLocalId();
    // While the page is closed the list is loaded for a completion and dropped after it.
    bool loadIfClosed();
    void dropIfClosed(bool loaded);

    bool dataInited_ = false;
    bool unsaved_ = false;  // the list in memory holds what the file could not take
    Block getDataBlock_;
    std::vector<PendingSend> pending_;
    int nextToken_ = 1;
    std::vector<MessagePtr> messageList_;
    std::shared_ptr<AutoFeedback> autoFeedback_;
    std::shared_ptr<AutoTag> autoTag_;
};
