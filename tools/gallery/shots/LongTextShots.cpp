// The long-text phone: the longest name, number and group a person stores, added to the
// sample phone, and the pages and rows that show them drawn again with them on top.
#include <algorithm>

#include "app/calllog/CallLog.h"
#include "app/calllog/CallLogDataModel.h"
#include "platform/addressbook/ABGroup.h"
#include "platform/addressbook/ABPerson.h"
#include "platform/addressbook/AddressBook.h"
#include "app/foundation/database/DataBaseModel.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Pump.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Value.h"
#include "tools/gallery/Gallery.h"

namespace gallery {

namespace ab = platform::ab;

// Sets up the process as the device stored in the folder, writes the contact, group and calls, and
// then puts the global state back. The given time serves both as the clock's time and as the base
// of the calls' times.
bool LongTexts::write(const std::string& folder, double now, std::string* error) {
    // The device of the folder, as the simulator sets it up before a launch.
    platform::UserDefaults::resetAll();
    platform::Device::resetToDefaults();
    // The home directory is set after the reset, which would otherwise undo it, and before
    // anything is stored, so that the data lands in the folder.
    platform::Device::setHomeDirectory(folder);
    platform::Localization::reload();
    platform::Clock::install(std::make_shared<platform::FakeClock>(now));
    // Access is granted before the address book is opened below.
    ab::AddressBookDevice::setAuthorizationStatus(ab::AuthorizationStatus::Authorized);
    std::string why;
    // The steps run in a lambda called at once, so any of them can give up with a return while the
    // clean-up after it still runs.
    const bool ok = [&] {
        auto book = ab::AddressBookDevice::outsideBook();
        const auto people = book ? book->allPeople() : std::vector<std::shared_ptr<ab::Person>>{};
        // The comma expression stores the reason and then yields false; the same form is used for
        // the failures below.
        if (people.empty()) return (why = "no sample contact"), false;
        // The first sample contact (a favourite, first in every list kept in the book's
        // order) takes the long name, and the long number before its own.
        auto person = people.front();
        ab::MultiValue phones;
        phones.add(platform::Value(std::string(kNumber)), ab::kPhoneMobileLabel);
        // A contact without phones gives an empty list, and the long number is then its only one.
        // With own numbers A and B the result is long number, A, B, each with its own label.
        const ab::MultiValue own = person->multiValue(ab::kPersonPhoneProperty).value_or(ab::MultiValue());
        for (const auto& entry : own.entries()) phones.add(entry.value, entry.label);
        // The first name is removed so that the long last name alone makes up the contact's name.
        person->removeValue(ab::kPersonFirstNameProperty);
        if (!person->setText(ab::kPersonLastNameProperty, kName) ||
            !person->setMultiValue(ab::kPersonPhoneProperty, phones))
            return (why = "the contact is refused"), false;
        const auto sources = book->allSources();
        auto group = sources.empty() ? nullptr : book->createGroupInSource(sources.front());
        // The checks run from left to right, so a missing group is never given a name or added to
        // the book.
        if (!group || !group->setName(kGroup) || !book->addRecord(group)) return (why = "the group is refused"), false;
        // The contact and the new group are saved before one is made a member of the other, and
        // the membership needs a second save of its own.
        if (!book->save(&why) || !book->addGroupMember(group, person) || !book->save(&why)) return false;

        CallLogList calls;
        // Times are counted back from the given moment: 0.5 hours is 1800 seconds earlier, 30
        // hours is 108000. A missed call has a duration of 0, the others 95. The person id is -1
        // throughout, so a call is tied to the contact only by its number.
        auto call = [&](const char* number, int type, double hoursAgo) {
            auto r = CallLogDataModel::initWithPersonIdPhoneNumberCallTypeDurationLoadExtraInfo(
                -1, std::string(number), type, type == CallLogDataModel::kMissed ? 0 : 95, false);
            r->callTime = static_cast<int32_t>(now - hoursAgo * 3600);
            calls.push_back(r);
        };
        // Listed from oldest to newest. Three of the four calls are with the long number,
        // including the latest, and the missed one is from a number of no contact.
        call(kNumber, CallLogDataModel::kIncoming, 30);
        call(kNumber, CallLogDataModel::kOutgoing, 3);
        call(kUnknownNumber, CallLogDataModel::kMissed, 1);
        call(kNumber, CallLogDataModel::kOutgoing, 0.5);
        const bool stored = CallLog::addCallLogs(calls);
        // Work queued by storing the calls is finished here, before the database is let go below.
        platform::pumpUntilIdle();
        return stored || ((why = "the calls are refused"), false);
    }();
    // Order matters: the defaults are written out before they are reset, and the shared database
    // is dropped before the home directory goes back, so nothing still open belongs to the folder.
    platform::UserDefaults::synchronizeAll();
    DataBaseModel::resetSharedInstance();
    ab::AddressBookDevice::reset();
    platform::Clock::install(nullptr);
    platform::UserDefaults::resetAll();
    platform::Device::resetToDefaults();
    // The clean-up is over by now, so a failed write leaves the same global state as a successful
    // one.
    if (!ok && error) *error = "the long texts cannot be written: " + why;
    return ok;
}

// Takes the shot by value and returns the changed copy, so the caller's shot keeps its own phone.
GalleryShot LongTexts::onLongPhone(GalleryShot shot) {
    shot.largeScreen = true;
    shot.longText = true;
    return shot;
}

// The shots to repeat are looked up by name in the list passed in, so this must be called after
// the functions that add them.
void addLongTextShots(std::vector<GalleryShot>& shots) {
    // Shots whose page shows the long texts as it stands: the newest calls, the busiest
    // contact, the first contact by letter, the groups, the favourites' last page.
    static const char* const kAgain[][2] = {
        {"dialer-calllog", "Long texts: the call log's newest rows, the long name and a 20-digit number"},
        {"dialer-editing", "Long texts: the call log in edit mode"},
        {"longpress-calllog-strip", "Long texts: the command strip of the long name's call"},
        {"longpress-contact-strip", "Long texts: the command strip of the long name's contact row"},
        {"contact-history", "Long texts: the long name's call history"},
        {"contact-page", "Long texts: the long name's contact page, its 20-digit number first"},
        {"contact-number-page", "Long texts: the page of a 20-digit number of no contact"},
        {"contacttab-page", "Long texts: the contacts tab, the long name first"},
        {"allcontacts-list", "Long texts: all contacts, the long name first"},
        {"contactlist-rows", "Long texts: contact rows of each display type"},
        {"contactlist-filtered", "Long texts: the filtered contact list"},
        {"contactlist-favorite-popup", "Long texts: the long name's favourite pop-up"},
        {"contacttab-drawer-groups", "Long texts: the drawer's groups with a long group name"},
        {"groups-manage", "Long texts: managing groups with a long group name"},
        {"groups-select", "Long texts: selecting groups, one with a long name"},
        {"favourites-grid", "Long texts: the favourites, the long name first"},
        {"favourites-popup", "Long texts: a favourite tile's pop-up"},
        {"picker-type0", "Long texts: the contact picker"},
        {"picker-number-choice", "Long texts: choosing between the long name's numbers"},
        {"gesture-person-picker", "Long texts: the gesture person picker"},
    };
    std::vector<GalleryShot> again;
    for (const auto& entry : kAgain) {
        const std::string base = entry[0], title = entry[1];
        auto it = std::find_if(shots.begin(), shots.end(), [&](const GalleryShot& s) { return s.name == base; });
        // A found shot is copied whole, so its way of showing and of tidying come along. A missing
        // one becomes a placeholder that fails with a message, so a renamed shot is noticed
        // instead of silently dropping out.
        GalleryShot s = it != shots.end() ? *it : GalleryShot{base, title, false, false, {}};
        if (it == shots.end())
            s.show = [base](phonesim::Simulator&, std::string* error) {
                if (error) *error = "no shot " + base + " to draw again";
                return false;
            };
        // Gives the copy a name of its own: "dialer-calllog" becomes "dialer-calllog-longtext".
        s.name += "-longtext";
        s.title = title;
        // Copies are gathered in a list of their own, so the shots being searched do not change
        // during the loop.
        again.push_back(LongTexts::onLongPhone(std::move(s)));
    }
    // The repeats go after all existing shots, in the order of the table.
    shots.insert(shots.end(), again.begin(), again.end());
}

}  // namespace gallery
