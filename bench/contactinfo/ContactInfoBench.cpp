// The contact pages' model: the page model and rows of a contact with every property
// (photo blurred for the header, groups, every kind of entry), and the calls of one contact
// grouped by day, 2,000 calls among the 100,000 of the main database's benchmark data set
// (1,000 callers, a call every minute). The day groups are set beside a lean baseline: one
// ordered statement on the contact's person id and the same grouping.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <string>

#include "bench/support/SetUp.h"
#include "app/contacts/testing/ContactNumbersLink.h"
#include "app/foundation/StartupState.h"
#include "app/calllog/CallLogDBA.h"
#include "app/contactpage/ContactHistoryInfo.h"
#include "app/contactpage/ContactInfoModel.h"
#include "app/contactpage/ContactInfoModelUtil.h"
#include "app/contactpage/ContactInfoUtil.h"
#include "app/contacts/ContactCacheDataManager.h"
#include "app/contacts/ContactCacheDataModel.h"
#include "app/contacts/ContactGroupDBA.h"
#include "app/contacts/GroupDBA.h"
#include "app/contacts/PhoneDataModel.h"
#include "app/foundation/UserDefaultsManager.h"
#include "app/foundation/database/DataBaseModel.h"
#include "app/numbers/PhoneNumber.h"
#include "platform/addressbook/ABPerson.h"
#include "platform/addressbook/AddressBook.h"
#include "platform/dispatch/Pump.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Files.h"
#include "platform/net/ReachabilitySource.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"
#include "bench/support/AnswerCheck.h"
#include "bench/support/CallRows.h"

namespace {

namespace ab = platform::ab;
using platform::Value;

// At a call a minute these rows span about 69 days (100,000 / 1,440), and the contact's share, one
// call every 50 minutes, comes to about 29 calls on a full day.
constexpr int kCalls = 100'000;
constexpr int kContactEvery = 50;  // 2,000 of the calls are the contact's
// Person id written straight into the call rows. It is not tied to the address book record, whose
// id is kept in Environment::contact_, so the day-group benchmarks use this constant and the page
// benchmark uses contact().
constexpr int32_t kContact = 4242;

void exec(sqlite3* db, const char* sql) { sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// The database benchmark's generator, with every 50th call given to the contact.
void fillHistory() {
    // The baseline reads through the same kForegroundDatabase, so both the filling and the reading
    // must name it.
    DataBaseModel::executeInDatabase(
        [](sqlite3* db) {
            // Emptying the table first keeps the totals exact: rows left from before would change
            // the number of calls scanned and grouped.
            exec(db, "DELETE FROM calllog");
            // The contact's test comes before the caller's. Rows 50 and 1050 both go to the
            // contact, while row 1051 goes to caller index 51. With 1,000 callers, an index
            // divisible by 50 comes up only on rows already given to the contact, so those callers
            // get no calls.
            bench::writeCalls(db, kCalls, 1, [](int row) {
                return row % kContactEvery == 0 ? kContact : bench::callerPerson(row % bench::kCallers);
            });
        },
        DataBaseModel::kForegroundDatabase);
}

// Draws ten vertical stripes, each 20 wide, that fill the 200 by 200 canvas, and returns them as
// PNG bytes for the person's photo. Stripe 3, for example, starts at x = 60 with red 0.3 and blue
// 0.7, so the picture has varied colours for the blur to work on.
std::vector<uint8_t> photoData() {
    platform::ImageContext::begin({200, 200}, true, 2);
    auto* ctx = platform::GraphicsContext::current();
    for (int i = 0; i < 10; ++i) {
        ctx->setFillColor(platform::Color{i / 10.0, 0.5, 1 - i / 10.0, 1});
        ctx->fillRect({i * 20.0, 0, 20, 200});
    }
    // The picture has to be taken while the context is still current, that is, before end().
    auto image = platform::ImageContext::imageFromCurrentContext();
    platform::ImageContext::end();
    return image->pngData();
}

// A device with a mainland-China SIM, the attribution data, one contact with every
// property in three groups, and the call history above.
class Environment {
public:
    // The static local runs the constructor once, on the first call, and every later caller shares
    // the result. Each benchmark calls this before its timing loop, so the set-up is not measured,
    // and any one of them can be run alone.
    static Environment& get() {
        static Environment env;
        return env;
    }
    int32_t contact() const { return contact_; }

private:
    Environment() {
        // mkdtemp replaces the X characters in place, so the template has to be a writable array
        // and not a pointer to a literal.
        char tmpl[] = "/tmp/dialer-bench-contactinfo-XXXXXX";
        home_ = mkdtemp(tmpl);
        platform::Device::setHomeDirectory(home_);
        platform::Device::setPackageDataDirectory(home_ + "/package");
        // The directory must exist before the attribution data is copied into it.
        platform::Files::createDirectories(home_ + "/package");
        mustSucceed(platform::Files::copyFile(DIALER_NUMBERATTR_IMG, home_ + "/package/numberAttr.img"),
                    "copying the attribution data");
        platform::ReachabilitySource::inject(platform::NetworkState::none());
        // The number layer asks the contact layer, as in the application.
        static ContactNumbersLink contactNumbers;
        // The SIM and the network carry the same code and roaming is false, so the device counts
        // as being on its home network. The resident area code is given without the leading zero
        // that the landline number below carries in 010.
        PhoneNumber::sharedInstance()->setupTallisWithSimMncNetworkMncResidentAreaCodeRoaming("46000", "46000", "10",
                                                                                              false);
        StartupState::setDataInitialized(true);
        ab::AddressBookDevice::reset();
        ab::AddressBookDevice::setAuthorizationStatus(ab::AuthorizationStatus::Authorized);
        UserDefaultsManager::setObjectForKey(Value(true), "CONTACT_ACCESSIBILITY");

        auto book = ab::AddressBookDevice::outsideBook();
        auto person = ab::Person::create();
        person->setText(ab::kPersonFirstNameProperty, "王伟");
        person->setText(ab::kPersonOrganizationProperty, "Company");
        person->setText(ab::kPersonDepartmentProperty, "Department");
        person->setText(ab::kPersonJobTitleProperty, "Title");
        person->setText(ab::kPersonNoteProperty, "A note of a few words, long enough to wrap over two lines.");
        person->setDate(ab::kPersonBirthdayProperty, 600'000'000);
        // Builds a multi-value from pairs written label first. MultiValue::add takes the value
        // first, so the two are swapped here.
        auto values = [](std::vector<std::pair<std::string, Value>> entries) {
            ab::MultiValue m;
            for (auto& [label, value] : entries) m.add(value, label);
            return m;
        };
        // Three spellings of a number: a bare mobile number, a landline with its area code, and a
        // mobile number with the country prefix.
        person->setMultiValue(ab::kPersonPhoneProperty, values({{ab::kPhoneMobileLabel, Value("13800138000")},
                                                                {ab::kLabelHome, Value("01088886666")},
                                                                {ab::kLabelWork, Value("+8613912345678")}}));
        person->setMultiValue(ab::kPersonEmailProperty, values({{ab::kLabelWork, Value("w@example.org")},
                                                                {ab::kLabelHome, Value("h@example.org")}}));
        person->setMultiValue(ab::kPersonURLProperty, values({{ab::kLabelHome, Value("example.org")}}));
        // Addresses, messaging accounts and social profiles hold a dictionary of fields under each
        // label, where phones, emails and URLs hold a plain string.
        person->setMultiValue(
            ab::kPersonAddressProperty,
            values({{ab::kLabelHome, Value(Value::Dictionary{{ab::kAddressStreetKey, Value("长安街 1 号")},
                                                             {ab::kAddressCityKey, Value("北京")}})}}));
        person->setMultiValue(
            ab::kPersonInstantMessageProperty,
            values({{ab::kLabelHome, Value(Value::Dictionary{{ab::kInstantMessageUsernameKey, Value("ww")},
                                                             {ab::kInstantMessageServiceKey, Value("QQ")}})}}));
        person->setMultiValue(
            ab::kPersonSocialProfileProperty,
            values({{ab::kLabelHome, Value(Value::Dictionary{{ab::kSocialProfileServiceKey, Value("sinaweibo")},
                                                             {ab::kSocialProfileUsernameKey, Value("ww")}})}}));
        person->setMultiValue(ab::kPersonRelatedNamesProperty, values({{ab::kPersonMotherLabel, Value("母亲")}}));
        person->setImageData(photoData());
        mustSucceed(book->addRecord(person), "adding the person");
        mustSucceed(book->save(), "saving the address book");
        // The id is read only after the record has been added and saved. The groups and the cache
        // entry below are keyed by it, so they have to come later.
        contact_ = person->recordID();
        // Each pass creates a group and uses the id it returns to add the contact, which makes
        // three memberships.
        for (const char* name : {"Family", "Work", "Friends"})
            ContactGroupDBA::addGroupMember(contact_, 0, Group::addNewGroupByGroupName(name));
        // The cache entry carries the same id and name as the saved record but only the first of
        // its three numbers.
        ContactCacheDataManager::instance()->addItemByID(ContactCacheDataModel::initWithPersonIDFullNameLastUpdatePhone(
            contact_, "王伟", 0, {std::make_shared<PhoneDataModel>(std::optional<std::string>("13800138000"))}));
        fillHistory();
    }
    std::string home_;
    int32_t contact_ = 0;
};

// The page model of a contact with every property: header (photo, blurred background,
// lines), number rows and other rows, as the opener builds them for each open.
void BM_ContactPageModel(benchmark::State& state) {
    // Fetched outside the loop so that the first use of the environment is not timed.
    const int32_t id = Environment::get().contact();
    size_t rows = 0;
    for (auto _ : state) {
        auto model = ContactInfoModelUtil::getContactInfoModelByPersonId(id);
        auto numbers = ContactInfoModelUtil::getPhoneNumberArrayByPersonId(id);
        auto others = ContactInfoModelUtil::getSubArrayByPersonId(id);
        // The blurred background is part of the work being measured. A model without it would give
        // a time that is too short, so the run is reported as an error.
        if (!model->bgImage) state.SkipWithError("no background picture");
        // Assigned, not added up, so the counter gives the rows of one page however many
        // iterations run.
        rows = numbers.size() + others.size();
        benchmark::DoNotOptimize(model);
    }
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_ContactPageModel)->Unit(benchmark::kMillisecond);

// The calls of the contact by day, through the one selection of the store.
void BM_DayGroupsOfAContact(benchmark::State& state) {
    // Called only for its effect: it fills the call table. The contact asked for below is
    // kContact, not the environment's own person.
    Environment::get();
    size_t calls = 0;
    for (auto _ : state) {
        auto days = ContactInfoModelUtil::getCallListByPersonId(kContact);
        // Reset on each pass so that the counter shows one answer's calls, 2,000 with the
        // constants above, and can be compared with the baseline's counter.
        calls = 0;
        for (const auto& d : days) calls += d->dateArray.size();
    }
    state.counters["calls"] = static_cast<double>(calls);
}
BENCHMARK(BM_DayGroupsOfAContact)->Unit(benchmark::kMillisecond);

// Each day's calls by row id: the answer the page shows.
std::vector<std::vector<int64_t>> rowIdsByDay(const ContactInfoModelUtil::Days& days) {
    std::vector<std::vector<int64_t>> out;
    for (const auto& d : days) {
        // Opens an empty list for the day, which the inner loop then fills through out.back(). The
        // order of days and of calls is kept, so comparing two results checks the grouping and the
        // order as well as the rows: days holding calls 9, 8 and then 3 give {{9, 8}, {3}}.
        out.emplace_back();
        for (const auto& call : d->dateArray) out.back().push_back(call->rowID);
    }
    return out;
}

// Baseline: one ordered statement on the person id, records made from its rows, the same
// grouping.
void BM_DayGroupsOfAContactBaseline(benchmark::State& state) {
    Environment::get();
    size_t calls = 0;
    bool checked = false;
    for (auto _ : state) {
        // Made anew in each iteration, so building the records counts towards the baseline's time.
        CallLogList records;
        DataBaseModel::executeInDatabase(
            [&](sqlite3* db) {
                sqlite3_stmt* st = nullptr;
                // Preparing the statement is part of each timed pass. The second sort key, rowId,
                // settles the order of calls with equal times, without which the comparison by row
                // id could differ from run to run.
                sqlite3_prepare_v2(db,
                                   "select rowId,personID,phoneNumber,callTime,callType,duration,ifVoip from calllog "
                                   "where personID = ? order by callTime desc, rowId desc",
                                   -1, &st, nullptr);
                // Parameters are numbered from 1, while the result columns read below are numbered
                // from 0.
                sqlite3_bind_int(st, 1, kContact);
                while (sqlite3_step(st) == SQLITE_ROW) {
                    auto r = std::make_shared<CallLogDataModel>();
                    // The column numbers follow the order of the select list, so a change to one
                    // needs the same change in the other.
                    r->rowID = sqlite3_column_int(st, 0);
                    r->personID = sqlite3_column_int(st, 1);
                    r->number = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
                    r->callTime = sqlite3_column_int(st, 3);
                    r->callType = sqlite3_column_int(st, 4);
                    r->duration = sqlite3_column_int(st, 5);
                    r->ifVoip = sqlite3_column_int(st, 6) != 0;
                    records.push_back(std::move(r));
                }
                sqlite3_finalize(st);
            },
            DataBaseModel::kForegroundDatabase);
        // Grouping happens after the database block has ended, on records that no longer depend on
        // the statement.
        auto days = ContactInfoModelUtil::generateCallLogList(records);
        // The answer is compared with the store's own once, in the first iteration. The clock is
        // stopped meanwhile, because the check runs the whole competing selection.
        if (!checked) {
            state.PauseTiming();
            bench::checkSameAnswer(rowIdsByDay(days),
                                   rowIdsByDay(ContactInfoModelUtil::getCallListByPersonId(kContact)),
                                   "the calls of a contact by day");
            checked = true;
            state.ResumeTiming();
        }
        calls = 0;
        for (const auto& d : days) calls += d->dateArray.size();
    }
    state.counters["calls"] = static_cast<double>(calls);
}
BENCHMARK(BM_DayGroupsOfAContactBaseline)->Unit(benchmark::kMillisecond);

}  // namespace

// Expands to main, so it has to stand outside the unnamed namespace to be the program's entry
// point.
BENCHMARK_MAIN();
