/*
 * Drives the composer screen the way a person would, with taps and typed text in a real window,
 * under a fake clock that the tests advance by hand. A Page acts as delegate, noting each result
 * and then dismissing the composer. The tests compare what the screen shows, what the composer
 * class recorded as sent, what the page heard and which page is still presented.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/dispatch/Clock.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/testing/TempDevice.h"
#include "platform/kits/MessageComposers.h"
#include "platform/messageui/MessageComposeViewController.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMeasurer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "platform/ui/tests/ViewQueries.h"

using platform::screentest::findView;
using platform::screentest::tapView;

using platform::MessageComposer;
using platform::MessageComposeViewController;

namespace {

// Answers as the application's pages do: hears the result, then puts the composer away.
struct Page : platform::MessageComposerDelegate {
    std::vector<int> results;
    void messageComposeViewControllerDidFinishWithResult(MessageComposer& composer, int result) override {
        results.push_back(result);
        composer.dismiss(true);
    }
};

class MessageComposeScreenTest : public TempDeviceTest {
protected:
    void SetUp() override {
        TempDeviceTest::SetUp();
        clock_ = std::make_shared<platform::FakeClock>();
        platform::Clock::install(clock_);
        MessageComposer::resetForTesting();
        // Installed without a formatter, which also drops one that an earlier test put in.
        MessageComposeViewController::install();
        window_ = std::make_shared<platform::Window>(platform::Screen::mainScreen().bounds());
        root_ = std::make_shared<platform::ViewController>();
        window_->setRootViewController(root_);
        window_->makeKeyAndVisible();
    }
    void TearDown() override {
        // Lets animations still running come to an end while the window and the fake clock exist.
        platform::EventInjector::advanceClock(60);
        // Removes the callbacks from install(), so composers in other tests do not open this
        // screen.
        MessageComposer::setScreen(nullptr, nullptr);
        MessageComposer::resetForTesting();
        window_.reset();
        root_.reset();
        platform::Clock::install(nullptr);
        TempDeviceTest::TearDown();
    }

    // Presents a composer the way an application page does. The delegate is set before presenting,
    // and the clock then moves one second so that the animated presentation is over before a test
    // starts tapping.
    std::shared_ptr<MessageComposer> present(std::optional<std::vector<std::string>> to, const std::string& body,
                                             std::shared_ptr<platform::ViewController> over) {
        auto composer = std::make_shared<MessageComposer>();
        composer->setRecipients(std::move(to));
        composer->setBody(body);
        composer->setMessageComposeDelegate(page_);
        composer->presentOver(over, true);
        platform::EventInjector::advanceClock(1);
        return composer;
    }

    std::shared_ptr<platform::FakeClock> clock_;
    std::shared_ptr<platform::Window> window_;
    std::shared_ptr<platform::ViewController> root_;
    // Shared by all composers of one test, so its results add up across several present() calls.
    std::shared_ptr<Page> page_ = std::make_shared<Page>();
};

TEST_F(MessageComposeScreenTest, SendCarriesTheEditedTextToTheRecipientsAndThePageHearsSent) {
    present(std::vector<std::string>{"13800138000", "010-62345678"}, "晚上见", root_);
    ASSERT_TRUE(MessageComposeViewController::shown());
    EXPECT_TRUE(findView("Label", "新信息"));
    // No language is set in this test; the texts come up in Chinese, and so does the separator
    // "、".
    EXPECT_TRUE(findView("Label", "13800138000、010-62345678"));
    ASSERT_TRUE(tapView("TextView", ""));
    // The typed text lands after the given one, as the body check below shows.
    ASSERT_TRUE(platform::EventInjector::typeText("，不见不散"));
    ASSERT_TRUE(tapView("Button", "发送"));
    EXPECT_EQ(std::vector<int>{MessageComposer::Sent}, page_->results);
    const auto sent = MessageComposer::sentMessages();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ((std::vector<std::string>{"13800138000", "010-62345678"}), sent[0].recipients);
    EXPECT_EQ("晚上见，不见不散", sent[0].body);
    EXPECT_FALSE(root_->presentedViewController());  // the page put it away
    EXPECT_FALSE(MessageComposer::presented());
}

TEST_F(MessageComposeScreenTest, GivenRecipientsWrapInTheirShownFormAndSendAsGiven) {
    // As the application installs it: an 11-digit number shows grouped.
    MessageComposeViewController::install([](const std::string& n) {
        // "13800138000" becomes "138-0013-8000"; numbers of another length, such as "10086", pass
        // unchanged.
        return n.size() == 11 ? n.substr(0, 3) + "-" + n.substr(3, 4) + "-" + n.substr(7) : n;
    });
    struct Case {
        size_t count;
        const char* last;  // the list's last words
    };
    // Four numbers fit into the allowed lines and show completely; thirty do not, so the list has
    // to end in the count of the rest.
    for (const Case& c : {Case{4, "、139-0000-0003"}, Case{30, "及另外"}}) {
        SCOPED_TRACE(c.count);
        std::vector<std::string> to = {"+1 415 555 2671"};
        // Adding 10000 and cutting the first digit pads to four places: 3 gives "10003", then
        // "0003", and the number is "13900000003" with 11 digits.
        for (size_t i = 1; i < c.count; ++i) to.push_back("1390000" + std::to_string(10000 + i).substr(1));
        present(to, "周末聚餐", root_);
        auto list = std::dynamic_pointer_cast<platform::Label>(findView("Label", "+1 415 555 2671、"));
        ASSERT_TRUE(list);
        EXPECT_FALSE(findView("TextField", "1390000"));
        const std::string text = list->text();
        EXPECT_NE(std::string::npos, text.find("139-0000-0001、")) << text;
        EXPECT_EQ(std::string::npos, text.find("13900000001")) << text;
        const size_t at = text.rfind(c.last);
        ASSERT_NE(std::string::npos, at) << text;
        // With four numbers the last one ends the text. With thirty, the words found are followed
        // by a count and "人", so they must not be at the end.
        EXPECT_EQ(c.count == 4, at + std::string(c.last).size() == text.size()) << text;
        // The list wraps, every line of it is drawn, and the text below moves down.
        auto all = list->effectiveStyle();
        // Lifting the line limit measures the whole text, so lines the label would cut off make
        // the height check fail.
        all.numberOfLines = 0;
        const double needed = platform::TextMeasurer::shared().sizeOfText(text, all, list->frame().size.width).height;
        EXPECT_LE(needed, list->frame().size.height + 0.5);
        // More than one and a half line heights means at least two lines.
        EXPECT_LT(1.5 * platform::TextMeasurer::shared().sizeOfText("0", all).height, needed);
        auto body = findView("TextView", "");
        ASSERT_TRUE(body);
        // The label sits inside the tap button, so both origins are added to get a position
        // comparable with the text view's.
        const double listBottom =
            list->superview()->frame().origin.y + list->frame().origin.y + list->frame().size.height;
        EXPECT_LE(listBottom, body->frame().origin.y);
        ASSERT_TRUE(tapView("Button", "发送"));
        EXPECT_EQ(to, MessageComposer::sentMessages().back().recipients);  // as given, not as shown
    }

    // A tap on the list makes the numbers editable, as given.
    present(std::vector<std::string>{"13800138000", "10086"}, "1", root_);
    ASSERT_TRUE(tapView("Label", "138-0013-8000、10086"));
    ASSERT_TRUE(findView("TextField", "13800138000, 10086"));
    // The tap gave the field the focus, so the key removes the last digit: "10086" becomes "1008".
    ASSERT_TRUE(platform::EventInjector::pressDeleteKey());
    ASSERT_TRUE(tapView("Button", "发送"));
    EXPECT_EQ((std::vector<std::string>{"13800138000", "1008"}), MessageComposer::sentMessages().back().recipients);
}

TEST_F(MessageComposeScreenTest, CancelAndAFailedSendSendNothingAndTellThePage) {
    present(std::vector<std::string>{"10086"}, "CXYE", root_);
    ASSERT_TRUE(tapView("Button", "取消"));
    MessageComposer::setSendingFails(true);
    present(std::vector<std::string>{"10086"}, "CXYE", root_);
    ASSERT_TRUE(tapView("Button", "发送"));
    // One result per composer, in order. The page dismisses on whatever result it hears, so the
    // failed send leaves no screen behind either.
    EXPECT_EQ((std::vector<int>{MessageComposer::Cancelled, MessageComposer::Failed}), page_->results);
    EXPECT_TRUE(MessageComposer::sentMessages().empty());
    EXPECT_FALSE(root_->presentedViewController());
}

TEST_F(MessageComposeScreenTest, SendWaitsForARecipientAndShowsOverWhatThePageAlreadyPresents) {
    auto sheet = std::make_shared<platform::ViewController>();
    root_->presentViewController(sheet, false);
    present(std::nullopt, "邀请你使用", root_);
    // The composer was asked to go over `root_`, which already presents the sheet, so it has to
    // end up on the sheet.
    EXPECT_EQ(sheet, MessageComposeViewController::shown()->presentingViewController());
    // The tap itself succeeds because the button is there; being disabled, it sends nothing.
    ASSERT_TRUE(tapView("Button", "发送"));  // off: no recipient
    EXPECT_TRUE(page_->results.empty());
    ASSERT_TRUE(tapView("TextField", ""));
    ASSERT_TRUE(platform::EventInjector::typeText("13912345678；13512345678"));
    ASSERT_TRUE(tapView("Button", "发送"));
    ASSERT_EQ(1u, MessageComposer::sentMessages().size());
    EXPECT_EQ((std::vector<std::string>{"13912345678", "13512345678"}), MessageComposer::sentMessages()[0].recipients);
    EXPECT_EQ(sheet, root_->presentedViewController());  // only the composer went
}

TEST_F(MessageComposeScreenTest, AComposerNoPageAnswersForPutsItselfAway) {
    auto composer = present(std::vector<std::string>{"10086"}, "1", root_);
    // The delegate is taken away after the screen is up, so no page is left to call dismiss(); the
    // message must still go out and the screen close.
    composer->setMessageComposeDelegate({});
    ASSERT_TRUE(tapView("Button", "发送"));
    EXPECT_FALSE(root_->presentedViewController());
    EXPECT_EQ(1u, MessageComposer::sentMessages().size());
}

TEST_F(MessageComposeScreenTest, RecipientsSplitAtCommasAndSemicolonsKeepingBlanksInsideANumber) {
    struct Case {
        const char* typed;
        std::vector<std::string> recipients;
    };
    // In the fourth row the comma ends the first number, the blank after it is skipped as leading,
    // and the one after "10086" is trimmed. The last row mixes plain and full-width separators
    // with a line break.
    const Case cases[] = {
        {"", {}},
        {" , ;", {}},
        {"10086", {"10086"}},
        {"135 1234 5678, 10086 ", {"135 1234 5678", "10086"}},
        {"1;2，3；4\n5", {"1", "2", "3", "4", "5"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.recipients, MessageComposeViewController::splitRecipients(c.typed)) << c.typed;
}

TEST_F(MessageComposeScreenTest, TextsFollowTheDevicesLanguage) {
    // Set before presenting, because the screen picks its texts while it builds its views.
    platform::Device::setPreferredLanguages({"en"});
    present(std::vector<std::string>{"1"}, "", root_);
    EXPECT_TRUE(findView("Label", "New Message"));
    EXPECT_TRUE(findView("Button", "Send"));
    EXPECT_TRUE(findView("Label", "To:"));
}

}  // namespace
