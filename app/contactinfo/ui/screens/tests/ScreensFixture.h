/*
 * Puts the simulated device into a known state before a test and takes it down afterwards, so that
 * a screen can be pushed on a navigation stack and judged by what it shows and posts. SetUp builds
 * the window, page and navigation controller and subscribes to five notification names; the
 * handler fills a list that tests read through locked copies. The static helpers look at or close
 * the panel or alerts on screen, and the phone helpers go through the address book. A derived
 * fixture that overrides SetUp or TearDown must still call these, because the observer is
 * registered under the fixture's own address.
 */
#pragma once
// The contact pages' device (ContactInfoFixture.h) with a key window whose root is the
// application's navigation controller over a plain page, as the screens find it, and a
// recorder of the broadcasts they post. Header-only.
#include <gtest/gtest.h>
#include "app/contactinfo/ui/screens/testing/FakeGroupSelectorRoute.h"
#include "app/uikit/testing/FakeAppContext.h"

#include <string>
#include <vector>

#include "app/contactinfo/ui/screens/tests/ContactInfoFixture.h"
#include "app/contacts/ContactCacheDataManager.h"
#include "app/contacts/PersonDBA.h"
#include "app/uikit/ZuviDialerAppDelegate.h"
#include "platform/base/Mutex.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/media/CameraAuthorization.h"
#include "platform/media/picker/ImagePickerController.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/ButtonPanel.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

class ScreensTest : public ContactInfoTest {
public:
    FakeAppContext appContext_;
    FakeGroupSelectorRoute screens_;  // no group selector page unless a test makes one

protected:
    void SetUp() override {
        ContactInfoTest::SetUp();
        platform::Device::setSystemVersion("8.4");
        // These states outlive a single fixture, so they are reset before this test's window and
        // delegate go in.
        platform::Application::sharedApplication().resetForTesting();
        platform::CameraAuthorization::resetForTesting();
        platform::ImagePickerController::resetForTesting();
        window_ = std::make_shared<platform::Window>(platform::Screen::mainScreen().bounds());
        window_->makeKeyAndVisible();
        page_ = std::make_shared<platform::ViewController>();
        nav_ = std::make_shared<platform::NavigationController>(page_);
        auto app = std::make_shared<ZuviDialerAppDelegate>();
        appContext_.navigation = nav_;
        platform::Application::sharedApplication().setDelegate(app);
        window_->setRootViewController(nav_);
        window_->layoutIfNeeded();
        // Other names are not recorded, so postedCount gives 0 for them even if they were posted.
        for (const char* name : {"N_PERSON_DATA_CHANGED", "N_PERSON_GROUP_CHANGE", "N_HIDE_PHONE_PAD",
                                 "N_GESTURE_SETTING_OPEN", "N_GESTURE_SETTING_CHNAGE"})
            platform::NotificationCenter::defaultCenter().addObserver(this, name, nullptr,
                                                                      [this](const platform::Notification& n) {
                                                                          // The contact cache posts from the queue that saved the change.
                                                                          platform::MutexLock lock(postedMutex_);
                                                                          posted_.push_back(n.name);
                                                                      });
    }
    void TearDown() override {
        // The handler captures this, so it goes first; the closing of alerts and the clock run
        // below then add nothing to the list.
        platform::NotificationCenter::defaultCenter().removeObserver(this);
        closeAlerts();
        platform::ButtonPanel::dismissAllWithoutCallbacks();
        // The window lets go of the controllers before the members do, so the resets below drop
        // the fixture's own last references.
        if (window_) window_->setRootViewController(nullptr);
        window_.reset();
        nav_.reset();
        page_.reset();
        // Delayed work still queued gets five seconds of simulated time to run out before the
        // application is reset under it.
        platform::EventInjector::advanceClock(5);
        platform::Application::sharedApplication().resetForTesting();
        platform::Device::setSystemVersion("8.4");
        ContactInfoTest::TearDown();
    }

    // Lets animations and queued work run.
    static void settle(double seconds = 1) { platform::EventInjector::advanceClock(seconds); }
    // Button titles of the frontmost panel in index order; empty when no panel is up, so a test
    // can compare without a null check.
    static std::vector<std::string> frontTitles() {
        auto panel = platform::ButtonPanel::frontmost();
        std::vector<std::string> titles;
        if (panel)
            for (int i = 0; i < panel->numberOfButtons(); ++i) titles.push_back(panel->buttonTitleAtIndex(i));
        return titles;
    }
    // Closes the alerts on screen as their first button would (their handlers let go).
    static void closeAlerts() {
        for (const auto& alert : platform::AlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
    }
    static std::string frontAlertTitle() {
        // The last alert in the list is taken as the front one. No alert gives an empty string,
        // the same answer as an alert with an empty title.
        auto alerts = platform::AlertView::visibleAlerts();
        return alerts.empty() ? "" : alerts.back()->title();
    }
    // A person saved from outside with those phones, then loaded into the contact cache.
    int32_t personWithPhones(const std::string& first, const Entries& phones) {
        // With no phones the property is left unset instead of being given an empty multi-value.
        const int32_t id = addPerson([&](ab::Person& p) {
            p.setText(ab::kPersonFirstNameProperty, first);
            if (!phones.empty()) p.setMultiValue(ab::kPersonPhoneProperty, multi(phones));
        });
        // The record is looked up by the id that addPerson returned, so the cache entry is built
        // from the saved person.
        ContactCacheDataManager::instance()->addItemByID(PersonDBA::getConatctInfoByRecordID(id));
        return id;
    }
    // Reads through an address book of its own and not the contact cache, so it shows what was
    // saved. A missing book or person gives nullopt.
    static std::optional<ab::MultiValue> storedPhones(int32_t id) {
        auto book = ab::AddressBook::create();
        auto person = book ? book->personWithRecordID(id) : nullptr;
        return person ? person->multiValue(ab::kPersonPhoneProperty) : std::nullopt;
    }
    // Counts in a copy, so the lock is not held while counting.
    size_t postedCount(const std::string& name) const {
        const auto all = posted();
        return static_cast<size_t>(std::count(all.begin(), all.end(), name));
    }
    std::vector<std::string> posted() const {
        platform::MutexLock lock(postedMutex_);
        return posted_;
    }
    // Call between two steps of a test to count only the broadcasts of the second.
    void clearPosted() {
        platform::MutexLock lock(postedMutex_);
        posted_.clear();
    }

    std::shared_ptr<platform::Window> window_;
    std::shared_ptr<platform::ViewController> page_;
    std::shared_ptr<platform::NavigationController> nav_;

private:
    mutable platform::Mutex postedMutex_;
    std::vector<std::string> posted_ GUARDED_BY(postedMutex_);
};
