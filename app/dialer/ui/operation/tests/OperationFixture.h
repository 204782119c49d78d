/*
 * Builds the world that operation commands run in and gives tests the means to look at what they
 * did. SetUp writes the command table and the style sheet into the test's bundle directory, then
 * resets the resource manager and starts counting call-log changes. A test makes a target with
 * call(), hit() or contact(), passes it with a RecordingDelegate to made(), and runs the command
 * it gets back. Effects are then read from the delegate's counters, sheet(), longClickRecords()
 * and callLogChanges_.
 */
#pragma once
// The screens' device (a key window over the application's navigation controller, a
// granted address book, an empty call history) with a command table and strip styles in
// the package, a delegate that records what commands tell it, and recorders of calls,
// usage events and call-log changes. Header-only, for this folder's tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <type_traits>
#include <variant>
#include <memory>
#include <string>
#include <vector>

#include "app/dialer/ui/operation/OperationTarget.h"
#include "app/calllog/CallLogDataModel.h"
#include "app/calllog/DialResultModel.h"
#include "app/dialer/ui/operation/OperationCommandBase.h"
#include "app/contactinfo/ui/screens/tests/ScreensFixture.h"
#include "app/contacts/ContactCacheDataManager.h"
#include "app/calling/ui/call/ZVCallActionController.h"
#include "app/calling/ui/call/tests/DialledCalls.h"
#include "app/foundation/analytics/ZVAnalyticManager.h"
#include "app/search/SearchItemModel.h"
#include "app/uikit/sheets/FennickPopUpSheet.h"
#include "platform/kits/AnalyticsKit.h"
#include "platform/kits/MessageComposers.h"

// The answer to willExecuteCommand() is whatever allow holds, so a test sets it to false to refuse
// a command. A refused request still raises asked, which lets asked == 1 with done == 0 show that
// the command stopped at the question.
class RecordingDelegate : public OperationCommandDelegate {
public:
    bool willExecuteCommand() override {
        ++asked;
        return allow;
    }
    void didExecuteCommand() override { ++done; }
    bool allow = true;
    int asked = 0;
    int done = 0;
};

class OperationTest : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        dialled_calls::skipFirstCallOffer();
        ZVAnalyticManager::resetForTesting();
        ZVAnalyticManager::sharedManager()->startWithAgentTypesReportPolicy(ZVAnalyticManager::kAgentUmeng, 1);
        platform::AnalyticsKit::reset();
        platform::MessageComposer::resetForTesting();
        platform::MessageComposer::setCanSendText(true);
        // Both property lists below go under this directory, so they belong to the test's own home
        // directory.
        const std::string bundle = home_ + "/bundle";
        Dict table;
        // Labels are derived from the command name, for example "label_MakeCallCommand", so a test
        // can tell from a label which entry was read.
        for (const char* name :
             {"EditContactCommand", "RemoveCallsCommand", "EditToCallCommand", "SendSMSCommand", "ShareContactCommand",
              "CopyPhoneNumberCommand", "DeleteContactCommand", "AddToContactCommand", "MakeCallCommand"})
            table[name] =
                Dict{{"displayName", std::string("label_") + name}, {"backGroundImageInNormalState", "a@2x.png"}};
        table["MoreCommand"] = Dict{{"displayName", "More"}, {"backGroundImageInNormalState", "a@2x.png"}};
        // Unlike the other entries, this one has a display name but no background image.
        table["AddToFavoriteCommand"] = Dict{{"displayName", "AddToFavorite"}};
        // A fatal failure here ends SetUp at once, and gtest then skips the test body, so no test
        // runs on a half-written bundle.
        ASSERT_TRUE(platform::PropertyList::writeFile(bundle + "/multiSelectOperations.plist", platform::Value(table)));

        Dict styles{{"longPressView_style",
                     Dict{{"bottom_backgroundColor", "0x445566"}, {"operationLabel_textColor_color", "0xFFFFFF"}}},
                    {"operViewTriangle_style", Dict{{"common_triangle", "a@2x.png"}, {"triangle_3", "a@2x.png"}}},
                    {"blackWith_0.1_alpha_color", "0x1A000000"}};
        // Gives six colours: i = 0 yields "0x000010" and i = 5 yields "0x000015". Starting at 10
        // keeps the suffix two digits wide, so the value has six digits.
        for (int i = 0; i < 6; ++i)
            styles["person_default_image_" + std::to_string(i) + "_color"] = "0x0000" + std::to_string(10 + i);
        ASSERT_TRUE(
            platform::PropertyList::writeFile(bundle + "/Skin/default/styles/style.plist", platform::Value(styles)));
        // Comes after both files are written, so that nothing the manager held earlier hides the
        // new table and styles.
        ZVDialerResourceManager::resetSharedManager();
        // The callback captures this and is registered under this, which is the key TearDown uses
        // to remove it.
        platform::NotificationCenter::defaultCenter().addObserver(
            this, "N_CALL_LOG_CHANGED", nullptr, [this](const platform::Notification&) { ++callLogChanges_; });
    }

    template <typename T>
    std::shared_ptr<T> made(const std::shared_ptr<RecordingDelegate>& delegate, OperationTarget target) {
        // T needs a default constructor and the three setters below. The caller keeps its own
        // pointer to the delegate to read the counters afterwards.
        auto command = std::make_shared<T>();
        command->setTargetData(std::move(target));
        command->setDelegate(delegate);
        command->setNavController(nav_);
        return command;
    }

    static OperationTarget call(int32_t person, const std::string& number, const std::string& name = "",
                                uint64_t shop = 0) {
        // A fresh record is made on each call, so two targets with equal values are still
        // different objects.
        auto record = std::make_shared<CallLogDataModel>();
        record->personID = person;
        record->number = number;
        record->name = name;
        record->shopID = shop;
        return record;
    }
    static OperationTarget hit(int32_t person, const std::string& number, const std::string& name = "") {
        auto item = std::make_shared<SearchItemModel>();
        item->personID = person;
        item->number = number;
        item->name = name;
        return item;
    }
    // What a list row hands over for the target: its shared pointer, untyped.
    static std::any rowData(const OperationTarget& target) {
        return std::visit(
            [](const auto& v) {
                // The decay strips the const reference that the lambda's parameter adds; without
                // it the comparison with monostate would never hold. An empty target gives an
                // empty std::any, and any other gives the exact shared pointer type, which
                // std::any_cast must name.
                if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::monostate>) {
                    return std::any();
                } else {
                    return std::any(v);
                }
            },
            target);
    }
    static OperationTarget contact(int32_t person) {
        // Looks the person up in the shared cache and builds nothing, so a test has to put the
        // contact there first.
        return ContactCacheDataManager::instance()->contactCacheItem(person);
    }

    // The sheet of the number choice or call removal on the top page, newest first.
    std::shared_ptr<FennickPopUpSheet> sheet() const {
        auto top = nav_->topViewController();
        if (!top) return nullptr;
        const auto views = top->view()->subviews();
        // Walks only the direct subviews, from the last added to the first, and gives null when
        // none of them is a sheet.
        for (auto it = views.rbegin(); it != views.rend(); ++it)
            if (auto found = std::dynamic_pointer_cast<FennickPopUpSheet>(*it)) return found;
        return nullptr;
    }
    // "path_long_click" events sent to analytics, with their type.
    static std::vector<int64_t> longClickRecords() {
        std::vector<int64_t> types;
        for (const auto& c : platform::AnalyticsKit::calls())
            if (c.name == "path_long_click" && c.attributes.isDictionary()) {
                const auto& d = c.attributes.dictionaryValue();
                auto it = d.find("long_click_action");
                // An event without a numeric type is recorded as -1, so it still counts and shows
                // up in a comparison with the expected types.
                types.push_back(it != d.end() && it->second.isNumber() ? it->second.intValue() : -1);
            }
        return types;
    }
    void TearDown() override {
        // Runs before the base teardown, so changes posted there are not counted and no callback
        // keeps a pointer to a destroyed test.
        platform::NotificationCenter::defaultCenter().removeObserver(this);
        ScreensTest::TearDown();
    }

    int callLogChanges_ = 0;
};
