#pragma once
// The contact pages' helpers. What the pages show besides the contact's own data: the
// header's photo and blurred background, the day text by which calls are grouped, the
// time text of a call and the person colour of views that stand for a contact. And what
// the pages offer (the actions below): calls, messages, mail, FaceTime, sharing, copying,
// favourites, groups, the note, the photo, editing, deleting, adding a number to the
// address book, links and clearing calls. Class operations only; main thread. Times are
// seconds since 1970, in the device's time zone. Screens open from the application's
// navigation controller.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Date.h"
#include "platform/ui/Color.h"

namespace platform {
class Image;
}
class CallLogDataModel;
class ContactInfoCellModel;

class ContactInfoUtil {
public:
    // ---- actions ----
    static constexpr double kToastDuration = 1.0;

    // Share title (the cached full name, "" when not cached) and text (each phone, then
    // each e-mail address, followed by a line feed) of a contact.
    static std::string shareNameByPersonID(int32_t personId);
    static std::string shareNumberEmailsByPersonID(int32_t personId);
    // The record's note; nothing for an id of 0 or below or a record without note.
    static std::optional<std::string> getNoteByPersonId(int32_t personId);

    // A contact's page.
    static void chooseContactPhotoByPersonId(int32_t personId);
    static void chooseEditDeleteActionByPersonId(int32_t personId);
    static void editGestureAction(int32_t personId);
    static void editGesture(int32_t personId);
    static void shareByPersonId(int32_t personId);
    // True when the favourites store took the change (toast and event then follow);
    // else an error toast.
    static bool favPersonByPeronId(int32_t personId);
    static void makePhoneCallByPersonIdAndModel(int32_t personId, const std::shared_ptr<ContactInfoCellModel>& model);
    static void showFacetimeByPersonId(int32_t personId);
    static void selectGroupByPersonId(int32_t personId);
    static void editNoteByPersonId(int32_t personId);
    static void clearCallLogByPersonId(int32_t personId);
    // A number's page.
    static void chooseAddActionByNumber(const std::string& number);
    static void copyByPhoneNumber(const std::string& number);
    static void shareByPhoneNumber(const std::string& number);
    static void makePhoneCallByPhoneNumber(const std::string& number);
    static void clearCallLogByPhoneNumber(const std::string& number);
    // Both.
    static void shareMessageByModel(const std::shared_ptr<ContactInfoCellModel>& model);
    static void sendEmailByModel(const std::shared_ptr<ContactInfoCellModel>& model);
    // Only web links (http, https) open; anything else from contact data is dropped.
    static void openUrl(const std::shared_ptr<ContactInfoCellModel>& model);
    static void deleteCallLog(const std::shared_ptr<CallLogDataModel>& call);
    static void makeCall(const std::shared_ptr<CallLogDataModel>& call);

    // ---- pictures and texts ----
    static constexpr const char* kDefaultPhotoName = "personal_detail_default_photo@2x.png";
    static constexpr float kBackgroundBlurLevel = 0.7f;

    // The cached contact's own photo blurred; nil without a cached contact or a photo.
    static std::shared_ptr<platform::Image> getBgImageByPersonId(int32_t personId);
    // The cached contact's own photo, else (and for a negative id) the default photo.
    static std::shared_ptr<platform::Image> getPhotoImageByPersonId(int32_t personId);
    // The default photo, whatever the number.
    static std::shared_ptr<platform::Image> getPhotoImageByPhoneNumber(const std::optional<std::string>& number);

    // "Today" for the current calendar day (and any later time), "Yesterday" for the day
    // before, else the date text. Days are calendar days of the device's zone, so a day of
    // 23 or 25 hours counts as one.
    static std::string getDateStr(int64_t time);
    // "yyyy-MM-dd".
    static std::string getDateTimeFormat(int64_t time);
    // The morning word before 12:00, else the afternoon word, a blank and "HH:mm".
    static std::string getTimeStr(int64_t time);
    // "HH:mm", 24-hour clock.
    static std::string getTimeFormat(int64_t time);

    // The index of "person_default_image_%d_color": the id when above 0, else 0, modulo 6.
    static int personColorIndex(int32_t personId);
    static std::optional<platform::Color> personColor(int32_t personId);
};

// Day texts of many times against one "now": each calendar day met is worked out once.
class ContactDayTexts {
public:
    ContactDayTexts();
    const std::string& textOf(int64_t time);

private:
    platform::TimeZone zone_;
    platform::DateFormatter dates_;
    int64_t today_ = 0;  // days since 1970-01-01 in the device's zone
    double dayStart_ = 0;
    double dayEnd_ = -1;  // [dayStart_, dayEnd_) has text_
    std::string text_;
};
