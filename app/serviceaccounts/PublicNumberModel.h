/*
 * Carries an account between the service's reply, the store and the list. The factory fills what
 * the service describes, while the picture paths and the newest-message fields are filled when the
 * provider reads the account back.
 */
#pragma once
// One service account of one user, as the store keeps it.
#include <cstdint>
#include <string>

struct PublicNumberModel {
    std::string userPhone;
    std::string sendId;
    std::string name;
    std::string data;
    std::string menus;  // the menu list as JSON text
    std::string errorUrl;
    // Comes from the icons table, where the row is found by iconLink; logoPath is found by
    // logoLink in the same way.
    std::string iconPath;
    std::string iconLink;
    std::string logoPath;
    std::string logoLink;
    std::string compName;
    std::string desc;
    std::string msgContent;  // the newest message's description (JSON text)
    int32_t available = 0;
    int32_t newMsgCount = 0;
    // Creation time of the newest message; the list is sorted by it, latest first.
    int32_t newMsgTime = 0;

    // `icon` and `logo` are links and go to iconLink and logoLink, not to the paths.
    static PublicNumberModel initWithPhoneSendIdNameDataMenusErrorUrlIconLogoCompNameDescAndAvailible(
        std::string phone, std::string sendId, std::string name, std::string data, std::string menus,
        std::string errorUrl, std::string icon, std::string logo, std::string compName, std::string desc,
        int32_t available) {
        PublicNumberModel m;
        m.userPhone = std::move(phone);
        m.sendId = std::move(sendId);
        m.name = std::move(name);
        m.data = std::move(data);
        m.menus = std::move(menus);
        m.errorUrl = std::move(errorUrl);
        m.iconLink = std::move(icon);
        m.logoLink = std::move(logo);
        m.compName = std::move(compName);
        m.desc = std::move(desc);
        m.available = available;
        return m;
    }

    bool operator==(const PublicNumberModel&) const = default;
};
