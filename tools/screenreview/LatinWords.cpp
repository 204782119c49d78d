// The Latin words a zh-Hans screen may show: names, brand and network words, units. Each
// entry was reviewed as a word a Chinese-speaking person sees in the phone's own pages too.
#include <set>
#include <string>

#include "tools/screenreview/ScreenReview.h"

namespace screenreview {

bool ScreenReview::latinWordAllowed(const std::string& word) {
    // A single letter is an index letter (A-Z on the contact list's side bar) or the letter
    // of a keyboard key.
    if (word.size() == 1) return true;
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
        "USSD",
        // The phone's own name for the row of icons at the bottom of its home screen.
        "Dock",
        // The SIM's country code before its calling code ("CN(+86)").
        "CN",
        // The letters of the dial pad's keys.
        "ABC",
        "DEF",
        "GHI",
        "JKL",
        "MNO",
        "PQRS",
        "TUV",
        "WXYZ",
        // The product's and other brand names.
        "Zuvi",
        "zuvi",
        "zuvidialer",
        "FaceTime",
        // The phone's own labels that it shows untranslated on a Chinese screen: the
        // address book's number label of that name (the person editor's label sheet).
        "iPhone",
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

}  // namespace screenreview
