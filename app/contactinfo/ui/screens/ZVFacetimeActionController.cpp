/*
 * Offers a contact's phone numbers and e-mail addresses in a sheet and opens the chosen one as a
 * FaceTime link. The by-person method collects the entries and passes them to the list method,
 * which stores them in facetimeOptions_ and shows them; the click handler maps the row index back
 * into that list. Checking is left to the last step: facetimeLink refuses an entry that is neither
 * a number nor an address, so such a row can be shown yet opens nothing.
 */
#include "app/contactinfo/ui/screens/ZVFacetimeActionController.h"

#include "app/contacts/Person.h"
#include "app/uikit/DefaultUIAlertViewHandler.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Text.h"
#include "platform/ui/URLOpener.h"
#include "platform/ui/ViewController.h"

namespace {
bool isNumberEntry(const std::string& entry) {
    bool digit = false;
    for (char c : entry) {
        if (c >= '0' && c <= '9')
            digit = true;
        else if (c != '+' && c != '*' && c != '#')
            return false;
    }
    // At least one digit is required, so "+", "*#" and the empty string are refused.
    return digit;
}

bool isEmailEntry(const std::string& entry) {
    const size_t at = entry.find('@');
    // The '@' must be the only one and have text on both sides. This also guarantees a non-empty
    // domain, which front() and back() below need.
    if (at == std::string::npos || at == 0 || at + 1 >= entry.size() || entry.find('@', at + 1) != std::string::npos)
        return false;
    // The unsigned type matters: where char is signed, the bytes of non-ASCII UTF-8 text are
    // negative and would be refused as control characters.
    for (unsigned char c : entry)
        if (c <= ' ' || c == 0x7F) return false;
    const std::string domain = entry.substr(at + 1);
    return domain.find('.') != std::string::npos && domain.front() != '.' && domain.back() != '.';
}
}  // namespace

std::shared_ptr<ZVFacetimeActionController> ZVFacetimeActionController::controller() {
    static auto* shared = new std::shared_ptr<ZVFacetimeActionController>(new ZVFacetimeActionController());
    return *shared;
}

// Drops spaces, brackets and dashes, so "+1 (555) 010-9999" becomes "+15550109999"; a text without
// any kept character gives an empty string.
std::string ZVFacetimeActionController::digitNumber(const std::string& number) {
    std::string out;
    for (char c : number)
        if ((c >= '0' && c <= '9') || c == '+' || c == '*' || c == '#') out += c;
    return out;
}

std::optional<std::string> ZVFacetimeActionController::facetimeLink(const std::string& entry) {
    if (!isNumberEntry(entry) && !isEmailEntry(entry)) return std::nullopt;
    // '#' is not in the list of extra characters, because a bare one would start the fragment of
    // the URL.
    return "facetime://" + platform::text::percentEncode(entry, "@+*");
}

void ZVFacetimeActionController::chooseFacetimeActionByPersonIdPresentedBy(int32_t personId, const Page& page) {
    if (personId <= 0) return;
    std::vector<std::string> entries;
    if (auto phones = Person::getPhonesByRecordID(personId))
        for (const auto& phone : *phones)
            entries.push_back(digitNumber(phone.labelValue.isString() ? phone.labelValue.stringValue() : ""));
    if (auto emails = Person::getEmailsByRecordID(personId))
        for (const auto& email : *emails)
            entries.push_back(email.labelValue.isString() ? email.labelValue.stringValue() : "");
    chooseFacetimeActionWithNumbersAndEmailsPresentedBy(entries, page);
}

void ZVFacetimeActionController::chooseFacetimeActionWithNumbersAndEmailsPresentedBy(
    const std::vector<std::string>& entries, const Page& page) {
    if (entries.empty()) {
        DefaultUIAlertViewHandler::showAlertViewWithOnlyOkButton(platform::L("contact_info_no_facetime"), std::nullopt,
                                                                 nullptr);
        return;
    }
    // Holds the same entries in the same order as the sheet's titles, which is what lets the click
    // handler use the index directly.
    facetimeOptions_ = entries;
    auto sheet = std::make_shared<platform::ActionSheet>(platform::L("FaceTime"), weak_from_this(),
                                                         platform::L("Cancel"), std::nullopt, entries);
    sheet->showInView(page ? page->view() : nullptr);
}

void ZVFacetimeActionController::actionSheetClickedButtonAtIndex(platform::ActionSheet& sheet, int index) {
    if (index >= 0 && static_cast<size_t>(index) < facetimeOptions_.size())
        if (auto link = facetimeLink(facetimeOptions_[size_t(index)])) platform::URLOpener::openURL(*link);
    sheet.setDelegate({});
}
