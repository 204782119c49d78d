#pragma once
// Stand-in until app/contactinfo: the contact page opener, which builds the page model and
// pushes the contact and call-history pages (app/contactinfo/ui) and is their delegate.
// The shared opener of contact pages. For now it only records what it was asked to open,
// in order. Main thread only.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class ContactInfoManager {
public:
    static ContactInfoManager& instance();

    // The contact's detail page; the number's page for a number of no contact.
    void showContactInfoByPersonId(int32_t personID);
    void showContactInfoByPhoneNumber(const std::optional<std::string>& number);

    struct Shown {
        int32_t personID = 0;  // 0 for a number's page
        std::string number;
        bool operator==(const Shown&) const = default;
    };
    const std::vector<Shown>& shownForTesting() const { return shown_; }
    void resetForTesting() { shown_.clear(); }

private:
    ContactInfoManager() = default;
    std::vector<Shown> shown_;
};
