/*
 * Exercises the address-book wrapper's per-thread references, the change callbacks registered on
 * them, the access check and the access-hint views. The first test uses a thread that is joined at
 * once, the second a thread with a run loop, because its callback has to be delivered there while
 * the main thread pumps its own loop. What threads share with the main thread is captured by
 * reference, so each test waits for its thread to end before its locals go out of scope.
 */
#include <atomic>
#include <thread>

#include "app/contacts/AddressBookAccessUtility.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "app/contacts/ZVAddressBookWrapper.h"
#include "ContactFixture.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/dispatch/Thread.h"
#include "platform/foundation/Device.h"
#include "platform/ui/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace {

using ThreadReferenceTest = ContactTest;

// Joins before returning, so the function may capture the caller's locals by reference, and
// whatever the thread drops on exit is gone by the caller's next check.
template <typename F>
void onThread(F f) {
    std::thread thread(f);
    thread.join();
}

TEST_F(ThreadReferenceTest, OneReferencePerThread) {
    auto first = ZVAddressBookWrapper::RetrieveAddressBookRefForCurrentThread();
    ASSERT_TRUE(first);
    EXPECT_EQ(first, ZVAddressBookWrapper::RetrieveAddressBookRefForCurrentThread());
    // Creating on a thread that already has a reference hands back the same one instead of
    // replacing it.
    EXPECT_EQ(first, ZVAddressBookWrapper::CreateAddressBookRefForCurrentThread());
    auto mainId = ZVAddressBookWrapper::RetrieveThreadIdForCurrentThread(false);
    ASSERT_TRUE(mainId);
    EXPECT_EQ(36u, mainId->size());

    // A release on the main thread does nothing.
    ZVAddressBookWrapper::ReleaseAddressBookForCurrentThread();
    EXPECT_EQ(first, ZVAddressBookWrapper::RetrieveAddressBookRefForCurrentThread());

    onThread([&] {
        // With false, a thread that has no id yet gets nullopt, so asking does not assign one.
        EXPECT_EQ(std::nullopt, ZVAddressBookWrapper::RetrieveThreadIdForCurrentThread(false));
        ZVAddressBookWrapper::ReleaseAddressBookForCurrentThread();  // never created: nothing
        auto mine = ZVAddressBookWrapper::CreateAddressBookRefForCurrentThread();
        EXPECT_NE(first, mine);
        const auto id = ZVAddressBookWrapper::RetrieveThreadIdForCurrentThread(false);
        EXPECT_NE(mainId, id);
        // The count spans threads: the main thread's reference plus this one makes 2, and the
        // release below brings it back to 1.
        EXPECT_EQ(2u, ZVAddressBookWrapper::referenceCount());
        ZVAddressBookWrapper::ReleaseAddressBookForCurrentThread();
        EXPECT_EQ(1u, ZVAddressBookWrapper::referenceCount());
        auto again = ZVAddressBookWrapper::CreateAddressBookRefForCurrentThread();
        EXPECT_NE(mine, again);
        // The id belongs to the thread and not to the reference: it survives the release although
        // the new reference differs.
        EXPECT_EQ(id, ZVAddressBookWrapper::RetrieveThreadIdForCurrentThread(false));
    });
    // The thread ended without releasing: its reference went with it.
    EXPECT_EQ(1u, ZVAddressBookWrapper::referenceCount());
}

TEST_F(ThreadReferenceTest, SavesAndOutsideEditsRunOtherReferencesCallbacksOnTheirLoops) {
    auto loopThread = platform::Thread::startWithRunLoop("listener");
    // The flags are atomic because the listener thread writes them while the main thread polls
    // them.
    std::atomic<int> calls{0};
    std::atomic<bool> onListener{false};
    std::atomic<bool> registered{false};
    loopThread->runLoop()->perform([&] {
        auto book = ZVAddressBookWrapper::RetrieveAddressBookRefForCurrentThread();
        book->registerExternalChangeCallback([&, self = loopThread.get()] {
            // Set before the count goes up, so once the main thread sees the new count, it reads
            // the value from that call.
            onListener = platform::Thread::current().get() == self;
            ++calls;
        });
        registered = true;
    });
    // Without this wait the save could come before the callback is registered, and the count would
    // never reach 1.
    ASSERT_TRUE(platform::pumpUntil([&] { return registered.load(); }));

    // A save through the main thread's reference.
    auto book = ZVAddressBookWrapper::RetrieveAddressBookRefForCurrentThread();
    auto person = ab::Person::create();
    person->setText(ab::kPersonFirstNameProperty, "Ann");
    ASSERT_TRUE(book->addRecord(person));
    ASSERT_TRUE(book->save());
    ASSERT_TRUE(platform::pumpUntil([&] { return calls.load() == 1; }));
    EXPECT_TRUE(onListener.load());

    // An edit by another application.
    addNamed("Bob");
    // The count is cumulative: one call for the save of Ann, one for the outside edit that added
    // Bob.
    ASSERT_TRUE(platform::pumpUntil([&] { return calls.load() == 2; }));

    // Runs on the listener's loop because a release acts on the calling thread's reference.
    loopThread->runLoop()->perform([] { ZVAddressBookWrapper::ReleaseAddressBookForCurrentThread(); });
    loopThread->cancel();
    loopThread->runLoop()->stop();
    // The callback refers to this function's locals, so the thread must have finished before they
    // are destroyed.
    ASSERT_TRUE(platform::pumpUntil([&] { return loopThread->isFinished(); }));
}

TEST_F(ThreadReferenceTest, AccessFollowsTheAuthorisationStatusWhateverTheVersion) {
    // An empty string and "x" are no version numbers at all; under these too, only Authorized may
    // grant access.
    for (const char* version : {"8.4", "5.1", "", "x"}) {
        platform::Device::setSystemVersion(version);
        ab::AddressBookDevice::setAuthorizationStatus(ab::AuthorizationStatus::NotDetermined);
        EXPECT_FALSE(AddressBookAccessUtility::isAccessible()) << version;
        ab::AddressBookDevice::setAuthorizationStatus(ab::AuthorizationStatus::Denied);
        EXPECT_FALSE(AddressBookAccessUtility::isAccessible()) << version;
        ab::AddressBookDevice::setAuthorizationStatus(ab::AuthorizationStatus::Restricted);
        EXPECT_FALSE(AddressBookAccessUtility::isAccessible()) << version;
        ab::AddressBookDevice::setAuthorizationStatus(ab::AuthorizationStatus::Authorized);
        EXPECT_TRUE(AddressBookAccessUtility::isAccessible()) << version;
    }
}

TEST_F(ThreadReferenceTest, HintPictureSitsHigherOnShortScreens) {
    // The expected tops are 480 * 0.16 = 76.8 and 568 * 0.22 = 124.96; the left edge is (320 -
    // 160) / 2 = 80 on both screens.
    struct Case {
        double height, top;
    } cases[] = {{480, 480 * 0.16}, {568, 568 * 0.22}};
    for (const auto& c : cases) {
        platform::Device::setScreen({320, c.height, 2});
        // Reset after the screen changes, so that nothing the shared manager kept from the
        // previous case affects this one.
        ZVDialerResourceManager::resetSharedManager();
        auto view = AddressBookAccessUtility::accessHintImageView();
        EXPECT_EQ(platform::Rect(0, 0, 320, c.height), view->frame());
        ASSERT_EQ(1u, view->subviews().size());
        const auto frame = view->subviews()[0]->frame();
        EXPECT_DOUBLE_EQ(c.top, frame.origin.y);
        EXPECT_DOUBLE_EQ(80, frame.origin.x);  // the 160-point picture, centred
        EXPECT_DOUBLE_EQ(160, frame.size.width);
    }
    auto label = AddressBookAccessUtility::commonLabel();
    EXPECT_EQ(platform::Rect(0, 0, 0, 0), label->frame());
    EXPECT_EQ(platform::Color::fromRGB(0x000000), label->textColor());
}

}  // namespace
