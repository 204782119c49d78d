/*
 * Checks how people are saved, shared between references, hidden without access and announced to
 * callbacks. Tests open their own references, because much depends on when one is created, what it
 * has pending and whether the last one is gone. Edits stay with a reference until save() puts them
 * in the common store, where the others find them; changeStamp() tells which saved state a
 * reference's people belong to. Some tests change the SQLite file directly, to play another
 * process, an older file or damage.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>

#include "platform/addressbook/AddressBook.h"
#include "platform/base/Log.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Pump.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/dispatch/Thread.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/testing/TempDevice.h"

using namespace platform::ab;

namespace {

class AddressBookTest : public TempDeviceTest {
protected:
    // No book is opened here, so each test decides when the store is first opened and when its
    // last reference goes.
    void SetUp() override {
        TempDeviceTest::SetUp();
        AddressBookDevice::reset();
        AddressBookDevice::setAuthorizationStatus(AuthorizationStatus::Authorized);
    }
    void TearDown() override {
        AddressBookDevice::reset();
        TempDeviceTest::TearDown();
    }
    // The save comes before the id is read, so the returned id is one the store has assigned. With
    // no phones given the phone property is left unset instead of being set to an empty list.
    static RecordID addPerson(const std::shared_ptr<AddressBook>& book, const std::string& first,
                              const std::vector<std::pair<std::string, std::string>>& phones = {}) {
        auto person = Person::create();
        person->setText(kPersonFirstNameProperty, first);
        MultiValue numbers;
        for (const auto& [label, number] : phones) numbers.add(platform::Value(number), label);
        if (!phones.empty()) person->setMultiValue(kPersonPhoneProperty, numbers);
        EXPECT_TRUE(book->addRecord(person));
        EXPECT_TRUE(book->save());
        return person->recordID();
    }
    // The store's file, for edits made around the store.
    static std::string storePath() {
        return platform::Files::join(platform::Files::join(platform::Files::libraryDirectory(), "AddressBook"),
                                     "AddressBook.sqlite");
    }
};

TEST_F(AddressBookTest, SavedPeopleAreStoredAndIdsAreNeverReused) {
    auto book = AddressBook::create();
    ASSERT_TRUE(book);
    const RecordID a = addPerson(book, "Ann", {{kPhoneMobileLabel, "13800000000"}});
    const RecordID b = addPerson(book, "Bob");
    EXPECT_GT(a, 0);
    EXPECT_GT(b, a);
    // Bob holds the highest id when he is removed. Numbering from the highest id still present
    // would hand his id to Cid, so the test asks for one above it.
    ASSERT_TRUE(book->removeRecord(book->personWithRecordID(b)));
    ASSERT_TRUE(book->save());
    const RecordID c = addPerson(book, "Cid");
    EXPECT_GT(c, b);

    // A new reference reads what was saved, multi-values with labels and identifiers.
    auto other = AddressBook::create();
    // Ann and Cid remain; Bob's removal was saved before this reference was created.
    ASSERT_EQ(2u, other->personCount());
    auto ann = other->personWithRecordID(a);
    ASSERT_TRUE(ann);
    EXPECT_EQ("Ann", ann->compositeName());
    auto phones = ann->multiValue(kPersonPhoneProperty);
    ASSERT_TRUE(phones);
    ASSERT_EQ(1u, phones->count());
    EXPECT_EQ(kPhoneMobileLabel, phones->at(0).label);
    EXPECT_EQ("13800000000", phones->at(0).value.stringValue());
    EXPECT_EQ(nullptr, other->personWithRecordID(b));
}

TEST_F(AddressBookTest, EachReferenceKeepsItsUnsavedChangesUntilSaveOrRevert) {
    auto one = AddressBook::create();
    auto two = AddressBook::create();
    const RecordID id = addPerson(one, "Ann");
    ASSERT_TRUE(two->personWithRecordID(id));  // a clean reference follows the store

    auto mine = two->personWithRecordID(id);
    ASSERT_TRUE(mine->setText(kPersonNoteProperty, "draft"));
    EXPECT_TRUE(two->hasUnsavedChanges());
    EXPECT_EQ(std::nullopt, one->personWithRecordID(id)->text(kPersonNoteProperty));
    // The revert drops the draft, so the person fetched next has no note, just as in the store.
    two->revert();
    EXPECT_FALSE(two->hasUnsavedChanges());
    EXPECT_EQ(std::nullopt, two->personWithRecordID(id)->text(kPersonNoteProperty));
    // Edits of the wrong kind and of read-only properties fail.
    EXPECT_FALSE(mine->setText(kPersonBirthdayProperty, "x"));
    EXPECT_FALSE(mine->setDate(kPersonModificationDateProperty, 1));
}

// References share what they read from the store, but an edit, before and after its save,
// stays with its own reference until saved.
TEST_F(AddressBookTest, ReferencesNeverSeeEachOthersUnsavedEdits) {
    auto one = AddressBook::create();
    const RecordID id = addPerson(one, "Ann", {{kPhoneMobileLabel, "13800000000"}});
    const RecordID gone = addPerson(one, "Bob");
    auto two = AddressBook::create();
    // A missing person gives "(none)" and a person without a note gives no value, so a lookup that
    // fails can't pass for an unset note.
    auto note = [](const std::shared_ptr<AddressBook>& book, RecordID who) {
        auto person = book->personWithRecordID(who);
        return person ? person->text(kPersonNoteProperty) : std::optional<std::string>("(none)");
    };

    auto mine = two->personWithRecordID(id);
    ASSERT_TRUE(mine->setText(kPersonNoteProperty, "draft"));
    ASSERT_TRUE(mine->setImageData({1, 2, 3}));
    EXPECT_EQ("draft", note(two, id));  // the same reference's handles share its edits
    EXPECT_EQ(std::nullopt, note(one, id));
    // A reference created while another holds a draft starts from the saved values, not from the
    // draft. The image follows the same rule as the text.
    EXPECT_EQ(std::nullopt, note(AddressBook::create(), id));
    EXPECT_FALSE(AddressBook::create()->personWithRecordID(id)->hasImageData());

    ASSERT_TRUE(two->save());
    // Reference one was open all along and had read the person without a note; the save through
    // two reaches it without a new create().
    EXPECT_EQ("draft", note(one, id));
    EXPECT_EQ("draft", note(AddressBook::create(), id));
    EXPECT_TRUE(AddressBook::create()->personWithRecordID(id)->hasImageData());

    // Edited again after its save: still its own.
    ASSERT_TRUE(mine->setText(kPersonNoteProperty, "second"));
    // Removing the image is a pending edit too: the other references still find the image until a
    // save, and the revert below means that save never comes.
    ASSERT_TRUE(mine->removeImageData());
    EXPECT_EQ("second", note(two, id));
    EXPECT_EQ("draft", note(one, id));
    EXPECT_EQ("draft", note(AddressBook::create(), id));
    EXPECT_TRUE(AddressBook::create()->personWithRecordID(id)->hasImageData());
    two->revert();

    // Removals, outside edits and new sources reach later references.
    ASSERT_TRUE(one->removeRecord(one->personWithRecordID(gone)));
    ASSERT_TRUE(one->save());
    auto outside = AddressBookDevice::outsideBook();
    ASSERT_TRUE(outside->personWithRecordID(id)->setText(kPersonNoteProperty, "outside"));
    ASSERT_TRUE(outside->save());
    AddressBookDevice::addSource(SourceType::Exchange, "Work");
    // Bob's removal leaves one person, and Ann has the outside note. Her phone number is still
    // there, so saving one property from another reference did not drop the rest.
    auto fresh = AddressBook::create();
    EXPECT_EQ(1u, fresh->personCount());
    EXPECT_EQ("outside", note(fresh, id));
    EXPECT_EQ("13800000000",
              fresh->personWithRecordID(id)->multiValue(kPersonPhoneProperty)->at(0).value.stringValue());
}

TEST_F(AddressBookTest, ModificationTimeComesFromTheClockAtSave) {
    // The fraction is there to show that times are stored unrounded: .9 must come back from the
    // store as it went in.
    auto clock = std::make_shared<platform::FakeClock>(1400000000.9);
    // The installed clock serves the whole process, so the real one is put back at the end of the
    // test.
    platform::Clock::install(clock);
    auto book = AddressBook::create();
    const RecordID id = addPerson(book, "Ann");
    EXPECT_DOUBLE_EQ(1400000000.9, *book->personWithRecordID(id)->date(kPersonModificationDateProperty));
    clock->setWallTime(1500000000);
    auto person = book->personWithRecordID(id);
    person->setText(kPersonNoteProperty, "n");
    ASSERT_TRUE(book->save());
    EXPECT_DOUBLE_EQ(1500000000, *AddressBook::create()->personWithRecordID(id)->date(kPersonModificationDateProperty));
    // The second save moved the modification date to 1500000000, while the creation date keeps the
    // time of the first save.
    EXPECT_DOUBLE_EQ(1400000000.9, *person->date(kPersonCreationDateProperty));
    // Dates far from now (a birthday kept without its year) survive the store.
    person->setDate(kPersonBirthdayProperty, -11535480000.0);
    ASSERT_TRUE(book->save());
    EXPECT_DOUBLE_EQ(-11535480000.0, *AddressBook::create()->personWithRecordID(id)->date(kPersonBirthdayProperty));
    platform::Clock::install(std::make_shared<platform::RealClock>());
}

// A later launch reads the file afresh (the last reference closed the store): values come
// back as saved, also when two threads' references read a person first at once, and a
// person whose stored values are damaged reads without values, everyone else in full.
TEST_F(AddressBookTest, AFreshStoreReadsTheFileAsSaved) {
    // The ids live outside the block because the book inside it has to be gone before the file is
    // edited and opened afresh.
    RecordID ann = kInvalidRecordID;
    RecordID bob = kInvalidRecordID;
    RecordID cid = kInvalidRecordID;
    {
        auto book = AddressBook::create();
        ann = addPerson(book, "Ann", {{kPhoneMobileLabel, "13800000000"}});
        ASSERT_TRUE(book->personWithRecordID(ann)->setDate(kPersonBirthdayProperty, -11535480000.0));
        ASSERT_TRUE(book->save());
        bob = addPerson(book, "Bob");
        cid = addPerson(book, "Cid");
    }
    {
        // No reference is open here, so the damage is in the file before anything is read from it
        // again.
        sqlite3* db = nullptr;
        ASSERT_EQ(SQLITE_OK, sqlite3_open(storePath().c_str(), &db));
        const std::string damage =
            "UPDATE person SET properties = x'62706C6973743030FFFF' WHERE id = " + std::to_string(bob);
        EXPECT_EQ(SQLITE_OK, sqlite3_exec(db, damage.c_str(), nullptr, nullptr, nullptr));
        sqlite3_close(db);
    }

    auto book = AddressBook::create();
    // The two fallbacks tell a person who is missing, "(none)", from one who is there but has no
    // first name, "(no name)". The damaged person must give the second.
    auto read = [](const std::shared_ptr<AddressBook>& from, RecordID id) {
        auto person = from->personWithRecordID(id);
        return person ? person->text(kPersonFirstNameProperty).value_or("(no name)") : std::string("(none)");
    };
    std::string onThread;
    // The thread opens its own reference and reads Ann while this thread does the same, so either
    // may be the first to read her stored values. onThread is a plain string and is looked at only
    // after the join.
    std::thread other([&] { onThread = read(AddressBook::create(), ann); });
    const std::string here = read(book, ann);
    other.join();
    EXPECT_EQ("Ann", here);
    EXPECT_EQ("Ann", onThread);

    auto person = book->personWithRecordID(ann);
    EXPECT_DOUBLE_EQ(-11535480000.0, person->date(kPersonBirthdayProperty).value_or(0));
    EXPECT_EQ("13800000000", person->multiValue(kPersonPhoneProperty)->at(0).value.stringValue());
    // The damaged person still counts, so the number is 3 and not 2.
    EXPECT_EQ(3u, book->personCount());
    const std::string logPath = platform::Files::join(platform::Files::homeDirectory(), "log.txt");
    // The log is directed to a file before Bob is first read, because stored values are parsed at
    // the first read and that is when the damage is reported.
    ASSERT_TRUE(platform::Log::setFile(logPath));
    EXPECT_EQ("(no name)", read(book, bob));
    EXPECT_TRUE(platform::Log::setFile(""));
    const auto logged = platform::Files::readFile(logPath).value_or(platform::Value::Bytes{});
    // The report must name the person by id, so a log line about something else does not satisfy
    // the test.
    EXPECT_NE(std::string::npos, std::string(logged.begin(), logged.end()).find("person " + std::to_string(bob)));
    EXPECT_EQ("Cid", read(book, cid));
    // The damaged person can be given values again.
    auto damaged = book->personWithRecordID(bob);
    ASSERT_TRUE(damaged->setText(kPersonFirstNameProperty, "Bob"));
    ASSERT_TRUE(book->save());
    EXPECT_EQ("Bob", read(AddressBook::create(), bob));
}

// The change stamp is kept in the store: every save moves it (any reference, the device
// side, a new source), a failed save or one without changes does not, it holds when the
// store is opened again, and a file that had none gets one no earlier file had.
TEST_F(AddressBookTest, ChangeStampMovesWithEverySaveAndHoldsAcrossLaunches) {
    std::vector<std::string> stamps;
    {
        auto book = AddressBook::create();
        // Each step must give a stamp that is present, equal in the reference and in the file, and
        // different from all earlier ones, not just from the last. It is then kept, so
        // stamps.back() is the stamp of the latest successful change.
        auto moved = [&](const char* what) {
            const std::string stamp = book->changeStamp();
            EXPECT_FALSE(stamp.empty()) << what;
            EXPECT_EQ(stamp, AddressBook::currentChangeStamp()) << what;
            EXPECT_EQ(stamps.end(), std::find(stamps.begin(), stamps.end(), stamp)) << what;
            stamps.push_back(stamp);
        };
        moved("new file");
        const RecordID ann = addPerson(book, "Ann");
        moved("saved here");
        auto outside = AddressBookDevice::outsideBook();
        ASSERT_TRUE(outside->personWithRecordID(ann)->setText(kPersonNoteProperty, "outside"));
        ASSERT_TRUE(outside->save());
        // The book did not make this save, yet its own stamp has to match the file's, so it must
        // have taken in the outside edit.
        moved("saved by the device side");
        ASSERT_NE(kInvalidRecordID, AddressBookDevice::addSource(SourceType::Exchange, "Work"));
        moved("a new source");
        ASSERT_TRUE(book->removeRecord(book->personWithRecordID(ann)));
        ASSERT_TRUE(book->save());
        moved("a removal");

        // A save with nothing pending succeeds but leaves the stamp alone, which the comparison
        // with stamps.back() below confirms.
        ASSERT_TRUE(book->save());  // nothing to save
        // The failure is armed after the empty save and is meant for the save of the refused
        // person, whose record then stays pending until the revert.
        AddressBookDevice::failNextSaves();
        auto refused = Person::create();
        refused->setText(kPersonFirstNameProperty, "Refused");
        ASSERT_TRUE(book->addRecord(refused));
        EXPECT_FALSE(book->save());
        EXPECT_EQ(stamps.back(), AddressBook::currentChangeStamp());
        EXPECT_EQ("", book->changeStamp());  // its people hold an unsaved change
        book->revert();
        // With the refused person dropped, the people match the store again and the old stamp is
        // valid once more.
        EXPECT_EQ(stamps.back(), book->changeStamp());
        AddressBookDevice::setAuthorizationStatus(AuthorizationStatus::Denied);
        // Without access the book gives no stamp, although nothing in the store has changed.
        EXPECT_EQ("", book->changeStamp());
        AddressBookDevice::setAuthorizationStatus(AuthorizationStatus::Authorized);
    }
    // Opened again, as at a later launch.
    EXPECT_EQ(stamps.back(), AddressBook::create()->changeStamp());

    // A file from before stamps were kept.
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(SQLITE_OK, sqlite3_open(storePath().c_str(), &db));
        // Opening a store without this table has to create it again. The new stamp is compared
        // with all those collected above, so a count that simply started over would fail.
        EXPECT_EQ(SQLITE_OK, sqlite3_exec(db, "DROP TABLE change_stamp", nullptr, nullptr, nullptr));
        sqlite3_close(db);
    }
    const std::string fresh = AddressBook::create()->changeStamp();
    EXPECT_FALSE(fresh.empty());
    EXPECT_EQ(stamps.end(), std::find(stamps.begin(), stamps.end(), fresh));
}

// Another process saves after this one read the people: the file's stamp moves while the
// references keep the stamp of the people they read, and after a save through this
// process they have none (their people may miss the other's save).
TEST_F(AddressBookTest, ChangeStampOfThePeopleReadIsNotTheFilesAfterAnotherProcessSaved) {
    auto book = AddressBook::create();
    addPerson(book, "Ann");
    const std::string read = book->changeStamp();
    EXPECT_FALSE(read.empty());
    EXPECT_EQ(read, AddressBook::currentChangeStamp());
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(SQLITE_OK, sqlite3_open(storePath().c_str(), &db));
        // Moving the stamp by one plays the other process's save. The people stay as they were,
        // and the store in this process is not told.
        EXPECT_EQ(SQLITE_OK, sqlite3_exec(db, "UPDATE change_stamp SET value = value + 1", nullptr, nullptr, nullptr));
        sqlite3_close(db);
    }
    const std::string file = AddressBook::currentChangeStamp();
    EXPECT_NE(read, file);
    EXPECT_FALSE(file.empty());
    // The static call reads the stamp in the file, while a reference answers for the people it has
    // read, so the two now differ.
    EXPECT_EQ(read, book->changeStamp());
    // The book keeps the store open, so a new reference gets the people already read, and with
    // them their older stamp.
    EXPECT_EQ(read, AddressBook::create()->changeStamp());

    addPerson(book, "Bob");
    // After saving Bob the people include this process's change but perhaps not the other's, so no
    // stamp would describe them. A new reference shares those people and has none either.
    EXPECT_EQ("", book->changeStamp());
    EXPECT_EQ("", AddressBook::create()->changeStamp());
    // The file's own stamp still moves with this save, even though the references can't vouch for
    // their people.
    EXPECT_NE(file, AddressBook::currentChangeStamp());

    AddressBookDevice::setAuthorizationStatus(AuthorizationStatus::Denied);
    EXPECT_EQ("", AddressBook::currentChangeStamp());
    AddressBookDevice::setAuthorizationStatus(AuthorizationStatus::Authorized);
}

TEST_F(AddressBookTest, WithoutAccessNothingIsReadAndNothingWritten) {
    auto book = AddressBook::create();
    const RecordID id = addPerson(book, "Ann", {{kPhoneMobileLabel, "1"}});
    // This handle is taken while access is granted, to show that one already held stops giving
    // values when access goes.
    auto held = book->personWithRecordID(id);
    for (auto status :
         {AuthorizationStatus::NotDetermined, AuthorizationStatus::Restricted, AuthorizationStatus::Denied}) {
        AddressBookDevice::setAuthorizationStatus(status);
        EXPECT_TRUE(book->allPeople().empty());
        EXPECT_EQ(nullptr, book->personWithRecordID(id));
        // A held person reads as if the values were unset. They are hidden rather than lost: the
        // last check reads the name again once access is back.
        EXPECT_EQ(std::nullopt, held->text(kPersonFirstNameProperty));
        EXPECT_EQ(std::nullopt, held->multiValue(kPersonPhoneProperty));
        EXPECT_FALSE(held->setText(kPersonNoteProperty, "x"));
        EXPECT_FALSE(book->addRecord(Person::create()));
        EXPECT_FALSE(book->save());
    }
    // Another application edits whatever this one may do.
    auto outside = AddressBookDevice::outsideBook();
    // The count is still one, so none of the people offered to addRecord() in the loop reached the
    // store.
    EXPECT_EQ(1u, outside->personCount());
    AddressBookDevice::setAuthorizationStatus(AuthorizationStatus::Authorized);
    EXPECT_EQ("Ann", held->text(kPersonFirstNameProperty));
}

TEST_F(AddressBookTest, RequestIsAnsweredOnAnotherThread) {
    // SetUp granted access, so the device is reset before the refusal is set as the answer to the
    // request.
    AddressBookDevice::reset();
    AddressBookDevice::setRequestAnswer(false);
    // -1 means not answered yet, 0 refused and 1 granted. The wait below ends on any answer, so a
    // wrong one fails the check instead of running out the wait.
    std::atomic<int> answer{-1};
    // Starts as true, so the check for another thread passes only if the callback really ran and
    // cleared it.
    std::atomic<bool> onMain{true};
    AddressBook::requestAccess([&](bool granted) {
        // The thread is noted before the answer is stored: the main thread stops waiting as soon
        // as it sees an answer, and onMain must be final by then.
        onMain = platform::isMainThread();
        answer = granted ? 1 : 0;
    });
    ASSERT_TRUE(platform::pumpUntil([&] { return answer.load() >= 0; }));
    EXPECT_EQ(0, answer.load());
    EXPECT_FALSE(onMain.load());
    EXPECT_EQ(AuthorizationStatus::Denied, AddressBook::authorizationStatus());
}

TEST_F(AddressBookTest, CallbacksRunOnTheRegisteringThreadsLoopForOtherSavesAndOutsideEdits) {
    auto mainBook = AddressBook::create();
    // A plain int is enough, since the callback runs on the main thread's loop and the main thread
    // is also the one that reads it.
    int mainCalls = 0;
    mainBook->registerExternalChangeCallback([&] {
        EXPECT_TRUE(platform::isMainThread());
        ++mainCalls;
    });

    // A save through a reference of a worker thread.
    std::atomic<bool> saved{false};
    auto worker = platform::Thread::create([&] {
        auto book = AddressBook::create();
        addPerson(book, "Ann");
        saved = true;
    });
    worker->start();
    // The callback can arrive before the worker has set its flag, or after, so the wait asks for
    // both. The worker's single save must bring exactly one call.
    ASSERT_TRUE(platform::pumpUntil([&] { return saved.load() && mainCalls == 1; }));
    EXPECT_EQ(1u, mainBook->personCount());

    // Its own saves do not call it.
    addPerson(mainBook, "Bob");
    // The loop is run until idle first, so a call wrongly queued by the book's own save would have
    // arrived before the count is checked.
    platform::pumpUntilIdle();
    EXPECT_EQ(1, mainCalls);

    // An outside edit.
    auto outside = AddressBookDevice::outsideBook();
    auto person = Person::create();
    person->setText(kPersonFirstNameProperty, "Eve");
    EXPECT_TRUE(outside->addRecord(person));
    ASSERT_TRUE(outside->save());
    ASSERT_TRUE(platform::pumpUntil([&] { return mainCalls == 2; }));
    // Ann from the worker, Bob from this book and Eve from outside make three.
    EXPECT_EQ(3u, mainBook->personCount());
}

TEST_F(AddressBookTest, LabelsAndNamesFollowTheDeviceLanguage) {
    platform::Device::setPreferredLanguages({"en"});
    EXPECT_EQ("mobile", AddressBook::localizedLabel(kPhoneMobileLabel));
    // A label with no translation is returned as it is, which is what keeps labels typed by the
    // user readable.
    EXPECT_EQ("My own", AddressBook::localizedLabel("My own"));
    EXPECT_EQ("Notes", AddressBook::localizedPropertyName(kPersonNoteProperty));
    platform::Device::setPreferredLanguages({"zh-Hans", "en"});
    EXPECT_EQ("手机", AddressBook::localizedLabel(kPhoneMobileLabel));

    auto book = AddressBook::create();
    auto person = Person::create();
    person->setText(kPersonFirstNameProperty, "三");
    person->setText(kPersonLastNameProperty, "张");
    // A Chinese name is joined family name first and without a space, before and after the format
    // is changed. The Latin name below follows the format and has a space between its parts.
    EXPECT_EQ("张三", person->compositeName());
    AddressBookDevice::setCompositeNameFormat(CompositeNameFormat::LastNameFirst);
    EXPECT_EQ("张三", person->compositeName());
    person->setText(kPersonFirstNameProperty, "John");
    person->setText(kPersonLastNameProperty, "Smith");
    EXPECT_EQ("Smith John", person->compositeName());
    // A person without any name gives no value, not an empty string.
    EXPECT_EQ(std::nullopt, Person::create()->compositeName());
}

TEST_F(AddressBookTest, SortOrderings) {
    auto book = AddressBook::create();
    // Adds without saving, so all three people go to the store in the single save below.
    auto add = [&](const std::string& first, const std::string& last) {
        auto p = Person::create();
        p->setText(kPersonFirstNameProperty, first);
        p->setText(kPersonLastNameProperty, last);
        EXPECT_TRUE(book->addRecord(p));
    };
    add("B", "A");
    add("A", "C");
    add("C", "B");
    ASSERT_TRUE(book->save());
    auto names = [](const std::vector<std::shared_ptr<Person>>& people) {
        std::string out;
        for (const auto& p : people) out += *p->text(kPersonFirstNameProperty);
        return out;
    };
    // Without an ordering people come as they were added: B, A, C. By last name, A, B, C belong to
    // the first names B, C, A. The three expected strings differ, so an ordering that is ignored
    // or mixed up shows.
    EXPECT_EQ("BAC", names(book->allPeople()));
    EXPECT_EQ("ABC", names(book->allPeople(SortOrdering::ByFirstName)));
    EXPECT_EQ("BCA", names(book->allPeople(SortOrdering::ByLastName)));
}

}  // namespace
