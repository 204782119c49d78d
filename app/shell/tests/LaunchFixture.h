/*
 * Brings the process-wide objects that a launch touches to a known state on both sides of a test.
 * SetUp clears what an earlier test left and then fills the device; launch() runs the main queue
 * until the load and the contact follow-up are done. TearDown waits for the same work once more
 * before it resets anything, because a test may start the application itself and end while other
 * threads are still busy. Derived fixtures must call this SetUp before their own launch and this
 * TearDown last.
 */
#pragma once
// A fresh device with a small address book, the fake clock, and the application object
// reset; starts the application as the process would and waits for its start-up load.
// Header-only, for this folder's tests.
#include <gtest/gtest.h>

#include "app/contacts/ContactCacheDataManager.h"
#include "app/contacts/ZVAddressBookWrapper.h"
#include "app/foundation/database/DataBaseModel.h"
#include "app/numbers/SmartDailerSettingModel.h"
#include "app/shell/LaunchLog.h"
#include "app/shell/ShellAppDelegate.h"
#include "app/shell/ZVUncaughtExceptionHandler.h"
#include "app/shell/ZuviApplication.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/addressbook/ABPerson.h"
#include "platform/addressbook/AddressBook.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Pump.h"
#include "platform/foundation/testing/TempDevice.h"
#include "platform/kits/PushKit.h"
#include "platform/net/ReachabilitySource.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/ApplicationLifecycle.h"
#include "platform/ui/ButtonPanel.h"

namespace ab = platform::ab;

class LaunchTest : public TempDeviceTest {
protected:
    void SetUp() override {
        TempDeviceTest::SetUp();
        // Kept as a member so that tests can advance the time themselves.
        clock_ = std::make_shared<platform::FakeClock>();
        platform::Clock::install(clock_);
        ZVAddressBookWrapper::resetForTesting();
        ZVDialerResourceManager::resetSharedManager();
        ContactCacheDataManager::resetForTesting();
        ab::AddressBookDevice::reset();
        // With access already granted the launch goes straight through. A test of the permission
        // question sets NotDetermined after this and before it starts the application.
        ab::AddressBookDevice::setAuthorizationStatus(ab::AuthorizationStatus::Authorized);
        platform::Device::setPreferredLanguages({"en"});
        platform::Device::setAdvertisingIdentifier("");
        platform::ReachabilitySource::inject(platform::NetworkState::wifi());
        platform::Application::sharedApplication().resetForTesting();
        platform::PushKit::resetForTesting();
        platform::ConversionReporter::resetForTesting();
        LaunchLog::clear();
        // Added after the address book was reset, which would otherwise remove them, and before
        // any launch, so the start-up load finds both.
        addNamed("Alice", "13800138000");
        addNamed("Bob", "01062345678");
    }
    void TearDown() override {
        // Without a delegate nothing was launched and there is no load to wait for. The waits down
        // to pumpUntilIdle must stay ahead of the resets: they let background work finish with the
        // shared objects before those are replaced.
        if (auto d = delegate()) EXPECT_TRUE(platform::pumpUntil([&] { return d->startupLoadFinished(); }));
        ContactCacheDataManager::instance()->waitForFollowUp();
        SmartDailerSettingModel::waitForRenormalisation();
        EXPECT_TRUE(platform::pumpUntilIdle());
        ZVUncaughtExceptionHandler::detachHandler();
        // Dismissed without callbacks, so no button handler runs against an application that is
        // being taken down.
        platform::ButtonPanel::dismissAllWithoutCallbacks();
        platform::Application::sharedApplication().resetForTesting();
        ContactCacheDataManager::resetForTesting();
        ZVAddressBookWrapper::resetForTesting();
        ZVDialerResourceManager::resetSharedManager();
        DataBaseModel::resetSharedInstance();
        ab::AddressBookDevice::reset();
        platform::ReachabilitySource::inject(platform::NetworkState::none());
        platform::Clock::install(nullptr);
        TempDeviceTest::TearDown();
    }

    // Writes through a book of its own and saves at once, as a change made outside the application
    // would arrive.
    static void addNamed(const std::string& first, const std::string& number) {
        auto book = ab::AddressBookDevice::outsideBook();
        auto person = ab::Person::create();
        person->setText(ab::kPersonFirstNameProperty, first);
        ab::MultiValue phones;
        // The address book's own stored form of the standard mobile label, not a label typed by a
        // person.
        phones.add(platform::Value(number), std::string("_$!<Mobile>!$_"));
        person->setMultiValue(ab::kPersonPhoneProperty, phones);
        EXPECT_TRUE(book->addRecord(person));
        EXPECT_TRUE(book->save());
    }

    // Null when no delegate is set or when it is of another type.
    static std::shared_ptr<ShellAppDelegate> delegate() {
        return std::dynamic_pointer_cast<ShellAppDelegate>(platform::Application::sharedApplication().delegate());
    }
    // Starts the application and waits until its start-up load has run.
    std::shared_ptr<ShellAppDelegate> launch(const platform::LaunchOptions& options = {}) {
        // Uses EXPECT because ASSERT cannot be used in a function that returns a value. After a
        // failed start the result can be null, so callers assert it before use.
        EXPECT_TRUE(ZuviApplication::start(options));
        auto d = delegate();
        EXPECT_TRUE(d && platform::pumpUntil([&] { return d->startupLoadFinished(); }));
        ContactCacheDataManager::instance()->waitForFollowUp();
        // Comes last, to run what the load and the follow-up left on the main queue.
        EXPECT_TRUE(platform::pumpUntilIdle());
        return d;
    }
    // The launch log's lines that start with the prefix, in order.
    static std::vector<std::string> logged(const std::string& prefix) {
        std::vector<std::string> out;
        for (const auto& l : LaunchLog::lines())
            if (l.starts_with(prefix)) out.push_back(l);
        return out;
    }

    std::shared_ptr<platform::FakeClock> clock_;
};
