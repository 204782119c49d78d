/*
 * Gives each test a visible window holding a navigation stack with a plain page at the bottom, and
 * clears the shared contact, number and resource state both before and after it. Tests seed
 * contacts through addContact, put a page on the stack with push, then act on it and read the page
 * or the shared stores. Transitions run on a clock that moves only when told, so push and topClass
 * advance it themselves; a test that closes or presents something in another way calls settle
 * before looking.
 */
#pragma once
// A fresh device with a China Mobile SIM and the number core set up, an empty contact
// cache, a fake clock, and a window whose root is a navigation controller. Alerts, the
// keyboard and the kept numbers are put back afterwards. Header-only, for this folder's tests.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/contacts/ContactCacheDataManager.h"
#include "app/contacts/ContactCacheDataModel.h"
#include "app/contacts/NumberPersonMappingModel.h"
#include "app/contacts/PhoneDataModel.h"
#include "app/calling/IPExcudeNumberModelManager.h"
#include "app/foundation/UserDefaultsManager.h"
#include "app/numbers/tests/NumberFixture.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Responder.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Window.h"

class AssistantTest : public NumberLayerTest {
protected:
    void SetUp() override {
        NumberLayerTest::SetUp();
        setup();
        ZVDialerResourceManager::resetSharedManager();
        ContactCacheDataManager::resetForTesting();
        NumberPersonMappingModel::clear();
        IPExcudeNumberModelManager::sharedManager().resetForTesting();
        window = std::make_shared<platform::Window>(platform::Screen::mainScreen().bounds());
        window->makeKeyAndVisible();
        root = std::make_shared<platform::ViewController>();
        navigation = std::make_shared<platform::NavigationController>(root);
        window->setRootViewController(navigation);
        settle();
    }
    // The loop runs until no alert is visible, so an alert raised by dismissing another is closed
    // too. This comes first, while the pages and stores that an alert's answer may touch are still
    // in place.
    void TearDown() override {
        while (auto alert = frontAlert()) alert->dismissWithClickedButtonIndex(0, false);
        settle();
        // Done before the window lets go of its pages, so a field still being edited ends its
        // editing while its page exists.
        if (auto f = platform::Responder::currentFirstResponder()) f->resignFirstResponder();
        platform::Keyboard::shared().reset();
        window->setRootViewController(nullptr);
        navigation.reset();
        root.reset();
        window.reset();
        ContactCacheDataManager::resetForTesting();
        NumberPersonMappingModel::clear();
        ZVDialerResourceManager::resetSharedManager();
        NumberLayerTest::TearDown();
        IPExcudeNumberModelManager::sharedManager().resetForTesting();
    }

    // Lets running transitions end.
    static void settle() { platform::EventInjector::advanceClock(1); }
    // Returns the page in its own type, so a test can open it and call its methods without a cast.
    template <class Page>
    std::shared_ptr<Page> push(std::shared_ptr<Page> page) {
        navigation->pushViewController(page, false);
        settle();
        return page;
    }
    // Not a plain read: it advances the clock first, so that a push or pop still running has ended
    // before the name is taken.
    std::string topClass() {
        settle();
        return navigation->topViewController()->className();
    }
    // The last of the visible alerts, or null when there is none.
    static std::shared_ptr<platform::AlertView> frontAlert() {
        auto all = platform::AlertView::visibleAlerts();
        return all.empty() ? nullptr : all.back();
    }
    static std::shared_ptr<platform::TableViewCell> cell(platform::TableView& table, int section, int row) {
        return table.cellForRowAtIndexPath({section, row});
    }
    // A cached contact whose numbers map to it.
    static std::shared_ptr<ContactCacheDataModel> addContact(int32_t id, const std::string& name,
                                                             std::vector<std::string> numbers) {
        ContactCacheDataModel::Phones phones;
        for (auto& n : numbers) phones.push_back(std::make_shared<PhoneDataModel>(std::move(n)));
        auto contact = ContactCacheDataModel::initWithPersonIDFullNameLastUpdatePhone(id, name, 0, std::move(phones));
        ContactCacheDataManager::instance()->addItemByID(contact);
        // Comes last because the mapping is read from the finished contact. Without it a page
        // could not get from a number to its contact and would show the digits instead of the
        // name.
        NumberPersonMappingModel::setContactNumberMapping(*contact);
        return contact;
    }

    std::shared_ptr<platform::Window> window;
    // Stays at the bottom of the stack. "ViewController" as the top class, or a stack of one,
    // therefore means that the pushed pages have closed.
    std::shared_ptr<platform::ViewController> root;
    std::shared_ptr<platform::NavigationController> navigation;
};
