// The Latin words a zh-Hans screen may show: names, brand and network words, units. Each
// entry was reviewed as a word a Chinese-speaking person sees in the phone's own pages too.
#include <set>
#include <string>

#include "tools/gallery/ScreenReview.h"

namespace gallery {

bool ScreenReview::latinWordAllowed(const std::string& word) {
    // A single capital is an index letter (A-Z on the contact list's side bar).
    if (word.size() == 1 && word[0] >= 'A' && word[0] <= 'Z') return true;
    static const std::set<std::string> allowed = {
        // Network and phone words a Chinese screen writes in Latin letters.
        "Wi",
        "Fi",
        "WiFi",
        "WIFI",
        "WLAN",
        "SIP",
        "IP",
        "VoIP",
        "OK",
        "ID",
        "QQ",
        "APP",
        "App",
        "GPRS",
        "SIM",
        "SMS",
        "PIN",
        "KB",
        "MB",
        "GB",
        "km",
        // The product's and other brand names.
        "Zuvi",
        "zuvidialer",
        "FaceTime",
        // Parts of web addresses.
        "http",
        "https",
        "www",
        "com",
        "cn",
        "weibo",
        // Names of the sample phone's contacts.
        "Alice",
        "Wang",
        "John",
        "Smith",
        "Xiao",
        "Lily",
        "Ma",
        "Li",
    };
    return allowed.count(word) > 0;
}

}  // namespace gallery
