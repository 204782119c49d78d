/*
 * Exercises the message and mail controllers against the platform composers' test hooks. A test
 * sends through a controller, inspects the composer that was presented, then finishes it with a
 * chosen result and checks which block ran. The blocks append their names to one string in the
 * fixture, and alerts are read back from ComposerAlert. Composer and alert state is static, so the
 * setup has to reset it before each test.
 */
#include <gtest/gtest.h>

#include "app/contactinfo/ui/composer/ComposerAlert.h"
#include "app/contactinfo/ui/composer/ZVMFMailActionController.h"
#include "app/contactinfo/ui/composer/ZVMFMessageActionController.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/testing/TempDevice.h"

using platform::MailComposer;
using platform::MessageComposer;

class ComposersTest : public TempDeviceTest {
protected:
    void SetUp() override {
        TempDeviceTest::SetUp();
        // The alert tests compare English titles, so the language is fixed and the strings
        // reloaded before anything is shown.
        platform::Device::setPreferredLanguages({"en"});
        platform::Localization::reload();
        MailComposer::resetForTesting();
        MessageComposer::resetForTesting();
        ComposerAlert::resetForTesting();
    }
    std::string ran;
    // Appends rather than assigns, so a block that ran twice would show as "sentsent" and two
    // different blocks would both be visible. The block captures the fixture and must not outlive
    // it.
    ZVMFMessageActionController::Block mark(const std::string& name) {
        return [this, name] { ran += name; };
    }
};

TEST_F(ComposersTest, MessageRecordsRecipientsAndBodyAndEachResultRunsItsBlock) {
    // The row with result 7 stands for a value outside the three known ones: no block is expected,
    // but the composer must still close.
    struct Case {
        int result;
        const char* block;
    } cases[] = {{MessageComposer::Cancelled, "cancelled"},
                 {MessageComposer::Sent, "sent"},
                 {MessageComposer::Failed, "failed"},
                 {7, ""}};
    for (const auto& c : cases) {
        // The string accumulates, so without this the second case would compare "sent" with
        // "cancelledsent".
        ran.clear();
        ZVMFMessageActionController::sendMessageToNumberWithMessagePresentedBySentCancelledFailed(
            "10086", "hello", nullptr, mark("sent"), mark("cancelled"), mark("failed"));
        auto composer = MessageComposer::presented();
        ASSERT_TRUE(composer);
        EXPECT_EQ("hello", composer->body());
        EXPECT_EQ(std::vector<std::string>{"10086"}, composer->recipients());
        // The slot holds the controller while the composer is open; after the finish below it must
        // be empty again.
        EXPECT_TRUE(ZVMFMessageActionController::current());
        EXPECT_TRUE(MessageComposer::finishPresented(c.result));
        EXPECT_EQ(c.block, ran);
        EXPECT_FALSE(MessageComposer::presented());  // dismissed whatever the result
        EXPECT_FALSE(ZVMFMessageActionController::current());
    }
}

TEST_F(ComposersTest, MessageWithoutNumberHasNoRecipient) {
    // The composers in this test are never finished. Each send presents a new one, and the checks
    // read the latest.
    ZVMFMessageActionController::sendMessageToNumberWithMessagePresentedBy("", "body", nullptr);
    ASSERT_TRUE(MessageComposer::presented());
    EXPECT_EQ(std::vector<std::string>{}, MessageComposer::presented()->recipients());
    ZVMFMessageActionController::sendMessageToNumbersWithMessagePresentedBy(std::nullopt, "", nullptr);
    // A missing list must arrive as no value, unlike the empty string above, which arrives as an
    // empty list.
    EXPECT_FALSE(MessageComposer::presented()->recipients().has_value());
    ZVMFMessageActionController::sendMessageToNumbersWithMessagePresentedBy(std::vector<std::string>{"1", "2"}, "",
                                                                            nullptr);
    EXPECT_EQ((std::vector<std::string>{"1", "2"}), MessageComposer::presented()->recipients());
}

TEST_F(ComposersTest, DeviceThatCannotSendTextRunsFailureAndShowsAnAlert) {
    MessageComposer::setCanSendText(false);
    ZVMFMessageActionController::sendMessageToNumberWithMessagePresentedBySentCancelledFailed(
        "1", "x", nullptr, mark("sent"), mark("cancelled"), mark("failed"));
    EXPECT_EQ("failed", ran);
    EXPECT_FALSE(MessageComposer::presented());
    ZVMFMessageActionController::sendMessageToNumberWithMessagePresentedBy("1", "x", nullptr);  // no blocks
    // Two titles are expected: the refusal with a failure block and the one without blocks each
    // show the alert.
    EXPECT_EQ(
        (std::vector<std::string>{"This device cannot send text messages", "This device cannot send text messages"}),
        ComposerAlert::shownTitles());
}

TEST_F(ComposersTest, MailResultsAndMissingAccount) {
    auto mail = ZVMFMailActionController::controller();
    mail->sendEmailToAddressWithSubjectWithMessagePresentedBySentCancelledSavedFailed(
        "a@example.org", "subject", "body", nullptr, mark("sent"), mark("cancelled"), mark("saved"), mark("failed"));
    auto composer = MailComposer::presented();
    ASSERT_TRUE(composer);
    EXPECT_EQ(std::vector<std::string>{"a@example.org"}, composer->toRecipients());
    EXPECT_EQ("subject", composer->subject());
    EXPECT_EQ("body", composer->body());
    EXPECT_FALSE(composer->isHTML());
    MailComposer::finishPresented(MailComposer::Saved);
    EXPECT_EQ("saved", ran);
    EXPECT_FALSE(MailComposer::presented());

    ran.clear();
    // Uses the same shared mail controller again, now without blocks, so a "saved" or "sent" left
    // in the string would reveal a stale block.
    mail->sendEmailToAddressWithSubjectWithMessagePresentedBy("", "", "", nullptr);
    EXPECT_EQ(std::vector<std::string>{}, MailComposer::presented()->toRecipients());
    MailComposer::finishPresented(MailComposer::Sent);
    EXPECT_EQ("", ran);  // the blocks of the earlier mail were replaced

    MailComposer::setCanSendMail(false);
    mail->sendEmailToAddressWithSubjectWithMessagePresentedBySentCancelledSavedFailed(
        "a@example.org", "", "", nullptr, mark("sent"), mark("cancelled"), mark("saved"), mark("failed"));
    // The failure block runs during the send itself; there is no composer to finish.
    EXPECT_EQ("failed", ran);
    EXPECT_FALSE(MailComposer::presented());
    EXPECT_EQ(std::vector<std::string>{"Please set up a mail account first"}, ComposerAlert::shownTitles());
}
