/*
 * Gives the page tests a window, touch positions and a written record of delegate calls. A test
 * hands opener_ to a page as its delegate, calls show, aims touches with centreOnScreen and then
 * reads the recorded strings. Set-up and tear-down both reset the shared application object, so no
 * window state passes from one test to the next.
 */
#pragma once
// The contact pages' device (see ContactInfoFixture.h) with a key window to show them in
// and recording delegates for everything the pages pass on. Header-only, for this
// folder's tests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/contactpage/ContactInfoCellModel.h"
#include "app/contactpage/ContactInfoModel.h"
#include "app/contactinfo/ui/screens/tests/ContactInfoFixture.h"
#include "app/contactpage/ui/ContactHistoryViewController.h"
#include "app/contactpage/ui/ContactInfoViewController.h"
#include "platform/dispatch/Pump.h"
#include "platform/ui/Application.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

// Writes down every call of both pages' delegates, in order.
class RecordingOpener : public ContactInfoViewControllerDelegate, public ContactHistoryViewControllerDelegate {
public:
    void popViewController() override { calls.push_back("popViewController"); }
    void onRightButtonAction() override { calls.push_back("onRightButtonAction"); }
    void onIconButtonAction() override { calls.push_back("onIconButtonAction"); }
    // Calls with an argument are stored as the method name, a colon and the value, so tag 2 reads
    // \"onButtonPressed:2\".
    void onButtonPressed(int tag) override { calls.push_back("onButtonPressed:" + std::to_string(tag)); }
    void deallocTheController() override { calls.push_back("deallocTheController"); }
    // Records the row's main text, not the object, and reads it directly, so the model must not be
    // null.
    void onCellRightButtonPressed(const std::shared_ptr<ContactInfoCellModel>& m) override {
        calls.push_back("onCellRightButtonPressed:" + m->mainStr);
    }
    void onSelectCell(const std::shared_ptr<ContactInfoCellModel>& m) override {
        calls.push_back("onSelectCell:" + m->mainStr);
    }
    void headerLeftButtonAction(int mode) override {
        calls.push_back("headerLeftButtonAction:" + std::to_string(mode));
    }
    void headerRightButtonAction(int mode) override {
        calls.push_back("headerRightButtonAction:" + std::to_string(mode));
    }
    void deallocHistoryViewController() override { calls.push_back("deallocHistoryViewController"); }
    void deleteCallLog(const std::shared_ptr<CallLogDataModel>& call) override {
        calls.push_back("deleteCallLog:" + std::to_string(call->rowID));
    }
    void onSelectHistoryCell(const std::shared_ptr<CallLogDataModel>& call) override {
        calls.push_back("onSelectHistoryCell:" + std::to_string(call->rowID));
    }

    // Grows until a test clears it, so a comparison covers everything since the start or the last
    // clear.
    std::vector<std::string> calls;
};

class ContactPagesTest : public ContactInfoTest {
protected:
    void SetUp() override {
        ContactInfoTest::SetUp();
        opener_ = std::make_shared<RecordingOpener>();
        platform::Application::sharedApplication().resetForTesting();
    }
    void TearDown() override {
        // The page is released while the opener still exists, so its farewell call has somewhere
        // to go.
        if (window_) window_->setRootViewController(nullptr);
        window_.reset();
        // Moves the clock on so that timed work due by then runs before the application is reset.
        platform::EventInjector::advanceClock(5);
        platform::Application::sharedApplication().resetForTesting();
        ContactInfoTest::TearDown();
    }

    // Shows the page as the window's root, on a screen of that size.
    void show(const std::shared_ptr<platform::ViewController>& page) {
        // The window takes the screen's size at this moment, so a test has to set its screen
        // before calling show.
        window_ = std::make_shared<platform::Window>(platform::Screen::mainScreen().bounds());
        window_->makeKeyAndVisible();
        window_->setRootViewController(page);
        // Lays everything out at once; touch positions computed before this could be wrong.
        window_->layoutIfNeeded();
    }
    // Converts to the window's coordinates, which match the screen's because the window covers it
    // from its origin.
    static platform::Point centreOnScreen(const platform::View& view) {
        const auto b = view.bounds();
        return view.convertPointToView({b.origin.x + b.size.width / 2, b.origin.y + b.size.height / 2}, nullptr);
    }

    std::shared_ptr<RecordingOpener> opener_;
    std::shared_ptr<platform::Window> window_;
};
