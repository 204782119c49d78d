#pragma once
// Builds what the contact pages show: the page model of a contact or of a number of no
// contact, the rows of the detail page (section 0 the numbers and FaceTime, section 1 the
// other entries of the card) and the calls grouped by day. Keeps nothing: every call
// reads the address book, the call history and the caller identity again. Main thread.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/calllog/CallLogDataModel.h"

class ContactInfoModel;
class ContactInfoCellModel;
class ContactHistoryInfo;

class ContactInfoModelUtil {
public:
    using Rows = std::vector<std::shared_ptr<ContactInfoCellModel>>;
    using Days = std::vector<std::shared_ptr<ContactHistoryInfo>>;

    // Without a record: the model without header texts.
    static std::shared_ptr<ContactInfoModel> getContactInfoModelByPersonId(int32_t personId);
    static std::shared_ptr<ContactInfoModel> getContactInfoModelByPhoneNumber(const std::string& number);

    // Empty for an id of 0 or less or without a record.
    static Rows getPhoneNumberArrayByPersonId(int32_t personId);
    static Rows getPhoneNumberArrayByPhoneNumber(const std::string& number);
    static Rows getSubArrayByPersonId(int32_t personId);

    // Every call, newest first: a contact's by its person id; a number's among the calls
    // stored without a contact, by the normalised number. The same selection the call
    // history counts and deletes through.
    static CallLogList getCallDataListByPersonId(int32_t personId);
    static CallLogList getCallDataListtByPhoneNumber(const std::string& number);
    // Consecutive calls of one day share a group.
    static Days generateCallLogList(const CallLogList& calls);
    static Days getCallListByPersonId(int32_t personId);
    static Days getCallListByPhoneNumber(const std::string& number);

    // The web map search the address rows open: https, the configured map host, the
    // escaped address after "q=".
    static std::string mapSearchBase();
};
