/*
 * Runs maintenance commands typed as a phone number: they reset the one-time tips, clear the
 * caller cache, issue sample caller queries, or collect and upload a log. executeTestCommand
 * strips the access code, splits off an argument at "#", looks the remaining digits up in the
 * configured codes and calls the matching method on the shared object. Log collection and upload
 * share one stored switch: collectLog turns it on, and uploadLog turns it off after a successful
 * upload once the first answer of its alert is chosen. The object's own state is the upload flag
 * and the upload queue.
 */
#include "app/calling/ui/call/TestSupport.h"

#include <vector>

#include "app/callerid/CalderExecutorHelper.h"
#include "app/callerid/CallerDBA.h"
#include "app/foundation/AppConfiguration.h"
#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/uikit/DefaultUIAlertViewHandler.h"
#include "app/uikit/FunctionUtility.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Queue.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Localization.h"
#include "platform/net/HttpQueue.h"
#include "platform/ui/Pasteboard.h"

// The object is never deleted, so the upload's callbacks may hold a bare pointer to it.
TestSupport& TestSupport::shared() {
    static auto* support = new TestSupport();
    return *support;
}

bool TestSupport::isTestCommand(const std::string& number) {
    const std::string code = AppConfiguration::testAccessCode();
    return number.size() >= code.size() && number.compare(0, code.size(), code) == 0;
}

void TestSupport::executeTestCommand(const std::string& number) {
    const std::string code = AppConfiguration::testAccessCode();
    if (!isTestCommand(number)) return;
    // With the access code removed, "12#ab" splits into the command "12" and the argument "ab". A
    // "#" at the very end leaves the argument empty.
    std::string rest = number.substr(code.size());
    std::string arg;
    if (auto hash = rest.find('#'); hash != std::string::npos) {
        if (hash + 1 < rest.size()) arg = rest.substr(hash + 1);
        rest = rest.substr(0, hash);
    }
    auto& support = shared();
    // The help code is the access code's own four digits.
    if (rest == code.substr(2, 4)) return support.help(arg);
    // The digits pick a configured name and the name picks the method. A configured name without a
    // branch here ends in help, as do digits that match no entry.
    for (const auto& [name, digits] : AppConfiguration::testCommandCodes()) {
        if (digits != rest) continue;
        if (name == "tips") return support.tips();
        if (name == "clear") return support.clear();
        if (name == "swipe") return support.swipe();
        if (name == "caller") return support.caller();
        if (name == "uploadLog") return support.uploadLog();
        if (name == "collectLog") return support.collectLog();
        return support.help(arg);
    }
    support.help(rest);
}

void TestSupport::showMessage(const std::string& text) {
    DefaultUIAlertViewHandler::showAlertView("testSupport", text);
}

void TestSupport::help(const std::string&) {}

void TestSupport::tips() {
    UserDefaultsCatalogue::remove(UserDefaultsCatalogue::kFirstLaunchVersion);
    // Each removed key makes its tip or first-launch step count as not yet shown.
    for (const char* key :
         {UserDefaultsCatalogue::kIsLaunchSkinSettingApp.name, UserDefaultsCatalogue::kIsLanchGestureApp.name,
          UserDefaultsCatalogue::kIsCheckingSysytemCalllogGettingApp.name,
          UserDefaultsCatalogue::kIsLaunchSysytemCalllogGettingApp.name,
          UserDefaultsCatalogue::kIsLaunchSettinForVersion.name, UserDefaultsCatalogue::kIsFirstLunchSwipeInCell.name,
          UserDefaultsCatalogue::kIsSmartDialTipViewAleradyShown.name,
          UserDefaultsCatalogue::kSmarteyeTipviewHaveAlreadyShown.name,
          UserDefaultsCatalogue::kYellowpageGuideViewHaveAlreadyShown.name,
          UserDefaultsCatalogue::kIsInterfaceInvestigateViewAlreadyShown.name})
        UserDefaultsCatalogue::remove(key);
    // This key gets the present time instead of being removed, which makes its due date now.
    UserDefaultsCatalogue::write(UserDefaultsCatalogue::kDueDateToPopInterfaceInvestigate, platform::Clock::now());
    UserDefaultsCatalogue::remove(UserDefaultsCatalogue::kIsPutAppToBottomReminderAlreadyShown);
    // Saved before the message, because the user is told to relaunch and the changes must be
    // stored by then.
    UserDefaultsCatalogue::synchronize();
    showMessage("You will see tips when you launch ZVDialer next time.");
}

void TestSupport::clear() { CallerDBA::deleteAllCache(); }

void TestSupport::swipe() { UserDefaultsCatalogue::remove(UserDefaultsCatalogue::kIsFirstLunchSwipeInCell); }

void TestSupport::caller() {
    // Test numbers: a service number, a local number, a "400" number and mainland mobiles.
    std::vector<std::string> numbers{"95105", "87654321", "4001234567"};
    // The padding keeps four digits at the end: 1 gives "+8613800000001" and 10 gives
    // "+8613800000010".
    for (int i = 1; i <= 10; ++i)
        numbers.push_back("+861380000" + std::string(i < 10 ? "000" : "00") + std::to_string(i));
    // The first mobile is added twice more, so one query carries the same number three times.
    numbers.push_back("+8613800000001");
    numbers.push_back("+8613800000001");
    // The queries block on the network: off the main thread.
    platform::Queue::global()->async([numbers] {
        CalderExecutorHelper::queryCallerIdInfo(numbers);
        // Index 3 is the first mobile, after the three fixed numbers. It is asked for again alone,
        // after the query that already contained it.
        CalderExecutorHelper::queryCallerIdInfo({numbers[3]});
    });
}

void TestSupport::uploadLog() {
    if (isUploading_) return;
    const std::string store = AppConfiguration::logStoreAddress();
    const auto bytes = platform::Files::readFile(FunctionUtility::documentFile(kLogFileName));
    // A file that cannot be read gives no log and stops the upload below, while an empty file
    // gives an empty text and is still sent.
    const auto log = bytes ? std::optional<std::string>(std::string(bytes->begin(), bytes->end())) : std::nullopt;
    // Only over verified HTTPS to a configured store; no log, nothing to send.
    if (store.rfind("https://", 0) != 0 || !log) return;
    // Raised only after the checks, so an early return does not block later tries. It stays up
    // until the request fails or the alert is answered.
    isUploading_ = true;
    // A new UUID for each upload keeps it from replacing an earlier log in the store.
    const std::string path = "test/feedback/ios/log/" + FunctionUtility::GetUUID() + ".txt";
    const std::string address = store + "/" + path;
    platform::HttpRequest request;
    request.method = "PUT";
    request.url = address;
    request.multipart.push_back({"file", *log, "", ""});
    // Created at the first upload and kept as a member, so it outlives this method while the
    // request runs.
    if (!uploads_) uploads_ = std::make_shared<platform::HttpQueue>(1);
    uploads_->enqueue(std::move(request), [this, address](platform::HttpResponse response) {
        const bool ok = response.succeeded();
        // The flag and the alert belong to the main thread, so the response only passes on its
        // result.
        platform::runOnMain([this, ok, address] {
            // A failed upload leaves the log file and the collection switch as they are, so the
            // command can be dialled again.
            if (!ok) {
                isUploading_ = false;
                return;
            }
            DefaultUIAlertViewHandler::showAlertViewWithBlocks(
                address, std::nullopt,
                [this, address] {
                    platform::Pasteboard::general().setString(address);
                    // Collection is switched off before the file is deleted. The other answer
                    // keeps both and only clears the flag.
                    UserDefaultsCatalogue::write(UserDefaultsCatalogue::kCollectAndUploadLog, false);
                    (void)FunctionUtility::removeDocumentFile(kLogFileName);  // best effort: collection is off
                    isUploading_ = false;
                },
                [this] { isUploading_ = false; });
        });
    });
}

void TestSupport::collectLog() {
    // Only the stored switch changes here; the alert asks the user to restart the app.
    UserDefaultsCatalogue::write(UserDefaultsCatalogue::kCollectAndUploadLog, true);
    DefaultUIAlertViewHandler::showAlertView(platform::L("您重启一下Zuvi电话吧"), std::nullopt);
}
