#pragma once
// The product-user directory: which numbers of the user's contacts belong to users of the
// product (a number map loaded from the table zuvi_numbers and kept in step with it), the
// contacts holding such numbers (the user list), and the numbers and contacts found since
// the user last looked (the new-number list, kept in user defaults under
// NEW_ZUVIER_NUMBER_ARRAY, and the new-person list). The two lists of contacts are the
// contact layer's ProductUserLists, which also takes a deleted person out of them. The
// server is asked, in batches of at most 100 numbers, only while free calls are on
// (IS_VOIP_ON) and a network is there.
//
// Class operations only, safe from any thread: the map and lists are replaced under one
// lock, so a reader never sees a half-made write. Server queries run on the global queue;
// listeners hear onZuviChanges on the main queue.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/contacts/ContactModelNew.h"
#include "app/contacts/ProductUserLists.h"
#include "app/voip/ZuviNumbersDBA.h"

class ZuvisChangeDelegate {
public:
    virtual ~ZuvisChangeDelegate() = default;
    virtual void onZuviChanges() = 0;
};

class ZuviMembersManager {
public:
    // Start-up: observes the contact engine, person changes, the free-call switch and
    // address-book merges; loads the number map and the new-number list.
    static void init();
    // Stops observing (nothing in the application calls it).
    static void deInit();
    // The start-up rebuild on the calling thread, then N_REFRESH_ZUVI_NODE_ALERT (the
    // contact cache's start-up load asks for it, through ContactStartupClient).
    static void generateInitialData();

    // The scheduled job: once the contact engine is ready, asks about every number not
    // known as a product user (all) or only the unknown ones.
    static void checkZuvis(bool all);

    // Listeners are held weakly, each at most once.
    static void addListener(const std::shared_ptr<ZuvisChangeDelegate>& listener);
    static void removeListener(const std::shared_ptr<ZuvisChangeDelegate>& listener);

    // 1 product user, 0 known not to be one, -1 unknown.
    static int32_t isNumberRegistered(const std::string& number);
    // Stores what was learnt about one number. YES when it changed the table; then the map
    // follows, a product user joins the new-number list and, with refresh, the listeners
    // are told.
    [[nodiscard]] static bool insertNumberAndIfFennickUserAndIfRefreshNow(const std::string& number, bool isUser,
                                                                          bool refresh);

    // Fills the product-user sections: "新增好友" first (the new persons still cached) when
    // there are new persons, then the index sections of the user list.
    static void getZuvierAndKeys(ContactModelNew::Sections& sections, ContactModelNew::Keys& keys);
    static int32_t getZuvierArrayCount();
    // Whether the product-user count badge stays hidden.
    static bool ifAlertNumberShown();
    // Empties both new lists, saves the empty list, posts N_REFRESH_ALL_VIEW_CONTROLLER.
    static void removeAllNewZuvier();

    // The steps of a query, on the calling thread (never the main thread).
    // Sends the numbers in batches of 100 with the server's pause between batches; YES
    // when at least one batch was answered. A failed batch ends the run.
    [[nodiscard]] static bool queryZuvisForAllNumber(const std::vector<std::string>& numbers);
    // One request: the server's pause in seconds, or -1 when the answer was refused.
    static int32_t queryZuvisWithLimitSize(const std::vector<std::string>& numbers);
    // Stores a batch of answers (one transaction) with their refresh NO: answers how many
    // changed the table.
    static size_t storeAnswers(const std::vector<ZuviNumbersDBA::Answer>& answers);
    // Rebuilds both lists and tells the listeners, or rebuilds the A-Z index when there
    // are none. Runs on the main queue.
    static void notifyListeners();
    // Whether a contact-wide query is running.
    static bool isQuerying();

    static constexpr size_t kBatchSize = 100;
    static constexpr const char* kNewFriendsKey = "新增好友";

    // Forgets all state and stops observing (tests).
    static void resetForTesting();
};
