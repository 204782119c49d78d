#pragma once
// Puts the platform's mail composer in front of the application: checks that the device
// can send mail, fills in recipients, subject and plain-text body, presents the composer
// over a page and maps its result to one of four blocks. One shared instance; the blocks
// belong to the latest mail. Main thread only.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/kits/MessageComposers.h"

class ZVMFMailActionController : public platform::MailComposerDelegate,
                                 public std::enable_shared_from_this<ZVMFMailActionController> {
public:
    using Block = std::function<void()>;
    using Page = std::shared_ptr<platform::ViewController>;

    static std::shared_ptr<ZVMFMailActionController> controller();

    // One recipient; an empty or missing address gives none.
    void sendEmailToAddressWithSubjectWithMessagePresentedBy(const std::optional<std::string>& address,
                                                             const std::string& subject, const std::string& message,
                                                             const Page& page);
    void sendEmailToAddressWithSubjectWithMessagePresentedBySentCancelledSavedFailed(
        const std::optional<std::string>& address, const std::string& subject, const std::string& message,
        const Page& page, Block sent, Block cancelled, Block saved, Block failed);
    // The full operation. A device without a mail account runs the failure block and
    // shows the alert "set email account".
    void sendEmailToAddressesWithSubjectWithMessagePresentedBySentCancelledSavedFailed(
        const std::vector<std::string>& addresses, const std::string& subject, const std::string& message,
        const Page& page, Block sent, Block cancelled, Block saved, Block failed);

    // Composer delegate: runs the block of the result (cancelled 0, saved 1, sent 2,
    // failed 3) and dismisses the composer.
    void mailComposeControllerDidFinishWithResult(platform::MailComposer& composer, int result,
                                                  const std::optional<std::string>& error) override;

    Block sent, cancelled, saved, failed;
};
