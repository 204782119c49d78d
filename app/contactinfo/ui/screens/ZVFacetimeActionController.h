#pragma once
// FaceTime with a contact: the contact's numbers (digits, "+", "*" and "#" only), then
// its e-mail addresses, in address-book order, offered in a sheet titled "FaceTime"; the
// chosen entry opens as a facetime link. A contact with neither gets an alert. An entry
// that is no number and no e-mail address opens nothing; a valid one is percent-encoded
// into the link. One shared instance keeps the entries of the sheet shown last. Main
// thread only.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/ActionSheet.h"

namespace platform {
class ViewController;
}

class ZVFacetimeActionController : public platform::ActionSheetDelegate,
                                   public std::enable_shared_from_this<ZVFacetimeActionController> {
public:
    using Page = std::shared_ptr<platform::ViewController>;
    static std::shared_ptr<ZVFacetimeActionController> controller();

    void chooseFacetimeActionByPersonIdPresentedBy(int32_t personId, const Page& page);
    void chooseFacetimeActionWithNumbersAndEmailsPresentedBy(const std::vector<std::string>& entries, const Page& page);
    void actionSheetClickedButtonAtIndex(platform::ActionSheet& sheet, int index) override;

    const std::vector<std::string>& facetimeOptions() const { return facetimeOptions_; }
    // "facetime://" and the encoded entry; nothing for an entry that is neither a number
    // nor an e-mail address.
    static std::optional<std::string> facetimeLink(const std::string& entry);
    // The number reduced to digits, "+", "*" and "#".
    static std::string digitNumber(const std::string& number);

private:
    std::vector<std::string> facetimeOptions_;
};
