#pragma once
// One message of a service account, as the store keeps it. Descriptions, remarks, key lines
// and links are JSON texts.
#include <cstdint>
#include <string>

struct PublicNumberMessage {
    std::string msgId;
    std::string userPhone;
    std::string title;
    std::string type;
    std::string notifyType;
    std::string desc;
    std::string notification;
    std::string remark;
    std::string keynotes;
    std::string sendId;
    int64_t createTime = 0;   // seconds since 1970, from the service
    int64_t receiveTime = 0;  // seconds since 1970, when stored
    int32_t status = 0;       // 1 shown, 0 deleted
    std::string source;
    std::string prevMsg;  // the message before this one in the account's thread
    std::string url;      // the link as JSON text, or empty

    static PublicNumberMessage
    initWithMsgIdUserPhoneTypeNotifyTypeTitleDescriptionNotificationRemarkKeynotesSendIdCreateTimeStatusSourceUrl(
        std::string msgId, std::string userPhone, std::string type, std::string notifyType, std::string title,
        std::string description, std::string notification, std::string remark, std::string keynotes, std::string sendId,
        int64_t createTime, int32_t status, std::string source, std::string url) {
        PublicNumberMessage m;
        m.msgId = std::move(msgId);
        m.userPhone = std::move(userPhone);
        m.type = std::move(type);
        m.notifyType = std::move(notifyType);
        m.title = std::move(title);
        m.desc = std::move(description);
        m.notification = std::move(notification);
        m.remark = std::move(remark);
        m.keynotes = std::move(keynotes);
        m.sendId = std::move(sendId);
        m.createTime = createTime;
        m.status = status;
        m.source = std::move(source);
        m.url = std::move(url);
        return m;
    }

    // A copy without the receive time and the previous message.
    PublicNumberMessage copy() const {
        PublicNumberMessage m = *this;
        m.receiveTime = 0;
        m.prevMsg.clear();
        return m;
    }

    bool operator==(const PublicNumberMessage&) const = default;
};
