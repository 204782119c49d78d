#pragma once
// Puts the platform's message composer in front of the application. Each send makes a
// new controller that holds the blocks and answers the composer; a class-wide slot keeps
// it alive until its composer closes or the next send replaces it. A device that cannot
// send text runs the failure block and shows an alert. Main thread only.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/kits/MessageComposers.h"

class ZVMFMessageActionController : public platform::MessageComposerDelegate,
                                    public std::enable_shared_from_this<ZVMFMessageActionController> {
public:
    using Block = std::function<void()>;
    using Page = std::shared_ptr<platform::ViewController>;

    // One recipient; an empty or missing number gives none.
    static void sendMessageToNumberWithMessagePresentedBy(const std::optional<std::string>& number,
                                                          const std::string& message, const Page& page);
    static void sendMessageToNumberWithMessagePresentedBySentCancelledFailed(const std::optional<std::string>& number,
                                                                             const std::string& message,
                                                                             const Page& page, Block sent,
                                                                             Block cancelled, Block failed);
    // The list may be missing (no recipients at all).
    static void sendMessageToNumbersWithMessagePresentedBy(const std::optional<std::vector<std::string>>& numbers,
                                                           const std::string& message, const Page& page);
    static void sendMessageToNumbersWithMessagePresentedBySentCancelledFailed(
        const std::optional<std::vector<std::string>>& numbers, const std::string& message, const Page& page,
        Block sent, Block cancelled, Block failed);

    // Composer delegate: runs the block of the result (cancelled 0, sent 1, failed 2),
    // dismisses the composer and empties the slot.
    void messageComposeViewControllerDidFinishWithResult(platform::MessageComposer& composer, int result) override;

    // The controller of the open composer (or of the last refused send).
    static std::shared_ptr<ZVMFMessageActionController> current();

    Block sent, cancelled, failed;
};
