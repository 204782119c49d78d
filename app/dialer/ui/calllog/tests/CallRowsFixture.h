/*
 * Builds on the call-log fixture: SetUp() writes a small skin to disk, resets the shared objects
 * that read it, then puts up a window and connects the recorders. Tests act on rows in that window
 * and read the results through the static helpers and the recorder members. TearDown() undoes this
 * before the base fixture's own clean-up, so a derived class that overrides either method has to
 * call this one too.
 */
#pragma once
// A device with a Chinese SIM, an empty call history, a skin of known colours and swipe
// icons, a window whose root navigation page hosts sheets, and recorders for what the rows
// hand to the layers above them. Header-only, for this folder's tests.
#include "app/foundation/BuildInfo.h"
#include "app/uikit/testing/FakeAppContext.h"
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/calllog/tests/CallLogFixture.h"
#include "app/dialer/ui/calllog/PanContactsCellStrategy.h"
#include "app/dialer/ui/calllog/tests/PageOpenRecorder.h"
#include "app/calling/ui/call/ZVCallActionController.h"
#include "app/calling/ui/call/tests/DialledCalls.h"
#include "app/foundation/settings/AppSettingsModel.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "app/uikit/ZuviDialerAppDelegate.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/PropertyList.h"
#include "platform/kits/MessageComposers.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

class CallRowsTest : public CallLogTest {
public:
    // SetUp() sets its navigation to nav_, so code that asks the app context for navigation gets
    // the stack that holds page_.
    FakeAppContext appContext_;

protected:
    using Dict = platform::Value::Dictionary;

    void SetUp() override {
        // Read ahead of CallLogTest::SetUp(), so that it still names the build's own directory;
        // the copy below needs that as its source and packageDir_ as its target.
        const std::string generated = platform::Device::packageDataDirectory();  // the build's data
        CallLogTest::SetUp();
        // The build's attribution data, so that numbers have locations.
        EXPECT_TRUE(platform::Files::copyFile(generated + "/numberAttr.img", packageDir_ + "/numberAttr.img"));
        setup();
        const std::string skin = home_ + "/bundle/Skin/default";
        // The resources directory has to point at the test's bundle before the resource manager is
        // used again, since the skin written below lies under it.
        platform::Device::setResourcesDirectory(home_ + "/bundle");
        platform::Files::createDirectories(skin + "/styles");
        platform::Files::createDirectories(skin + "/images");
        // Describes the skin as the built-in default one, with the version of the running build.
        Dict info{{"id", DEFAULT_SKIN_ID}, {"theme_name_en_us", "default"},           {"default", true},
                  {"builtIn", true},       {"version", BuildInfo::kBuildNumberValue}, {"icon", "a@2x.png"}};
        writeIcon(skin + "/images/a@2x.png");
        ASSERT_TRUE(platform::PropertyList::writeFile(skin + "/info.plist", platform::Value(info)));
        // Plain, well-separated colours, so that a test can tell from a drawn colour which key it
        // came from: normal name text is black, highlights are blue and the number line is dark
        // grey.
        Dict styles{{"facesSticker_type5_color", "0x00FF00"},
                    {"row_style", Dict{{"nameLabel_textColor", "0x000000"},
                                       {"nameLabel_highlightColor", "0x0000FF"},
                                       {"numberLabel_textColor", "0x333333"},
                                       {"numberLabel_highlightColor", "0x0000FF"}}}};
        ASSERT_TRUE(platform::PropertyList::writeFile(skin + "/styles/style.plist", platform::Value(styles)));
        Dict palette{{"zv_color_green_500", "0x00FF00"}, {"zv_color_grey_300", "0x808080"}};
        ASSERT_TRUE(platform::PropertyList::writeFile(skin + "/styles/color.plist", platform::Value(palette)));
        // Actions 0 to 3 have icon names, which the dereference relies on. ActionsTest uses action
        // 5 to get a swipe without an icon.
        for (int action = 0; action < 4; ++action) {
            const auto names = PanContactsCellStrategy::iconNames(action);
            for (const char* name : *names) writeIcon(skin + "/images/" + name);
        }
        // Comes after the last skin file is written, so the next shared manager is created with
        // the complete skin on disk.
        ZVDialerResourceManager::resetSharedManager();
        AppSettingsModel::resetForTesting();

        platform::Application::sharedApplication().resetForTesting();
        window_ = std::make_shared<platform::Window>(platform::Screen::mainScreen().bounds());
        window_->makeKeyAndVisible();
        // A bare page at the root of the stack; sheets are added to its view, which is where the
        // tests look for them.
        page_ = std::make_shared<platform::ViewController>();
        nav_ = std::make_shared<platform::NavigationController>(page_);
        auto app = std::make_shared<ZuviDialerAppDelegate>();
        appContext_.navigation = nav_;
        platform::Application::sharedApplication().setDelegate(app);
        window_->setRootViewController(nav_);

        platform::DialLinks::resetToDefaults();
        dialled_calls::skipFirstCallOffer();
        platform::MessageComposer::resetForTesting();
        // Follows the reset, so that the reset cannot undo it.
        platform::MessageComposer::setCanSendText(true);
        // The recorders only note what arrives: alert types in the order they were queued, and how
        // often the dial input was cleared.
        rows_.alertType = [this](int type) { alerts_.push_back(type); };
        rows_.dialInputCleared = [this] { ++dialInputCleared_; };
    }
    void TearDown() override {
        // Time moves on first, so that work the last gestures scheduled can run while the window
        // and page still exist.
        platform::EventInjector::advanceClock(5);
        platform::ButtonPanel::dismissAllWithoutCallbacks();
        platform::MessageComposer::resetForTesting();
        // The window lets go of the navigation stack before the window, the stack and the page are
        // released in turn.
        window_->setRootViewController(nullptr);
        window_.reset();
        nav_.reset();
        page_.reset();
        platform::Application::sharedApplication().resetForTesting();
        AppSettingsModel::resetForTesting();
        ZVDialerResourceManager::resetSharedManager();
        CallLogTest::TearDown();
    }

    // Draws a red square of 4 by 4 points at scale 2, so the PNG is 8 by 8 pixels. The image must
    // be taken before end() closes the context. A failed write ends only this helper, yet still
    // fails the test.
    static void writeIcon(const std::string& path) {
        platform::ImageContext::begin({4, 4}, false, 2);
        platform::GraphicsContext::current()->setFillColor(platform::Color::redColor());
        platform::GraphicsContext::current()->fillRect({0, 0, 4, 4});
        auto image = platform::ImageContext::imageFromCurrentContext();
        platform::ImageContext::end();
        ASSERT_TRUE(image->writePNG(path));
    }

    // The numbers dialled so far and the person of the latest call, as the device sees them.
    static std::vector<std::string> dialled() { return dialled_calls::numbers(); }
    static int32_t calledPerson() { return dialled_calls::lastPerson(); }
    // The recipients of the composer on screen; nothing when none shows.
    static std::optional<std::vector<std::string>> composedTo() {
        auto composer = platform::MessageComposer::presented();
        if (!composer) return std::nullopt;
        return composer->recipients().value_or(std::vector<std::string>{});
    }
    // Skin colours are read from text through floats.
    static bool near(const std::optional<platform::Color>& a, const platform::Color& b) {
        auto close = [](double x, double y) { return x - y < 1e-3 && y - x < 1e-3; };
        return a && close(a->red, b.red) && close(a->green, b.green) && close(a->blue, b.blue) &&
               close(a->alpha, b.alpha);
    }
    static std::vector<std::string> alertTitles() {
        std::vector<std::string> out;
        for (const auto& a : platform::AlertView::visibleAlerts()) out.push_back(a->title());
        return out;
    }
    static void tapAlertButton(const std::string& title) {
        ASSERT_TRUE(platform::EventInjector::tapAlertButton(title)) << title;
    }
    // Builds a record without storing it; a test that needs calls in the history adds them with
    // addRow(). Time 0 and outgoing are only defaults for tests that do not look at them.
    static std::shared_ptr<CallLogDataModel> call(int32_t personID, const std::string& number, int32_t callTime = 0,
                                                  int32_t type = CallLogDataModel::kOutgoing) {
        auto record = CallLogDataModel::initWithPersonIdPhoneNumberLoadExtraInfo(personID, number, false);
        record->number = number;  // as stored, not in display grouping
        record->callTime = callTime;
        record->callType = type;
        return record;
    }

    std::shared_ptr<platform::Window> window_;
    std::shared_ptr<platform::ViewController> page_;
    std::shared_ptr<platform::NavigationController> nav_;
    std::vector<int> alerts_;
    int dialInputCleared_ = 0;
    // A member, so its closures, which capture this fixture, do not outlive it.
    ShownPagesRecorder rows_;
};
