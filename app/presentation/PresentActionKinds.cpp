// The four action kinds: their configuration keys, their taps and the events they take.
#include "app/presentation/ChangeLocalSettingsAction.h"
#include "app/presentation/DummyAction.h"
#include "app/presentation/LaunchLocalPageAction.h"
#include "app/presentation/LaunchWebViewAction.h"
#include "app/presentation/PelhamLog.h"
#include "app/presentation/PelhamText.h"
#include "app/presentation/PresentEventCodes.h"
#include "app/presentation/PresentToast.h"
#include "app/presentation/PresentationDelegates.h"
#include "app/presentation/PresentationSystem.h"

namespace {

// Values that are not strings count as missing, so callers parse numbers and flags from text
// themselves.
std::optional<std::string> actionText(const platform::Value& d, const char* key) {
    if (d[key].isString()) return d[key].stringValue();
    return std::nullopt;
}

// Confirmation first when the toast asks for it: true when the tap stops here.
bool waitsForConfirmation(ActionDriverDelegate& driver, const PresentToast& toast, bool confirmed) {
    if (confirmed || !toast.actionConfirm) return false;
    // Nothing has been performed or recorded at this point; that waits for a later call with
    // confirmed set.
    driver.showActionConfirmDialogAnd(toast.toastId, *toast.actionConfirm);
    return true;
}

void closeIfClickClean(const PresentToast& toast) {
    if (!toast.clickClean) return;
    auto system = PresentationSystem::sharedInstance();
    // The reason for the cleaning is stored before the driver is asked to close the toast, so it
    // is in place when the close happens. It is stored even when there is no driver.
    system->setNewCleanType(present_event::kToastClicked);
    if (auto driver = system->actionDriverDelegate()) driver->close(toast.toastId);
}

// The page actions: open, report a failure, record the tap, close on clickClean.
template <typename Open>
void performPageTap(const std::shared_ptr<PresentToast>& toast, bool confirmed, Open open) {
    auto system = PresentationSystem::sharedInstance();
    auto driver = system->actionDriverDelegate();
    // Without a driver or a toast the tap leaves no trace: no click is recorded and no failure
    // reported.
    if (!driver || !toast) return;
    if (waitsForConfirmation(*driver, *toast, confirmed)) return;
    // A page that fails to open is reported, but the tap still counts as a click and may still
    // close the toast.
    if (!open(*driver)) system->clickException(toast);
    toast->onToastClicked();
    closeIfClickClean(*toast);
}

// The length test comes first because the subtraction would wrap around for a tail longer than the
// text. An empty tail matches every text.
bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

// --- web page ---------------------------------------------------------------------

void LaunchWebViewAction::generateWithDictonary(const platform::Value& d) {
    // Reset first, so a dictionary without this key does not keep the value of an earlier read.
    requestToken = false;
    webTitle = actionText(d, "title");
    url = actionText(d, "url");
    if (auto v = actionText(d, "requestToken")) requestToken = pelham_text::boolValue(*v);
    if (auto v = actionText(d, "cleanAcknowledge")) {
        const std::string w = pelham_text::lowercase(*v);
        // The word was lower-cased, so "PageLoaded" matches too; an unknown word gives 0, which
        // names neither page event.
        cleanAcknowledge = w == "pageloaded"   ? present_event::kPageLoaded
                           : w == "pageopened" ? present_event::kPageOpened
                                               : 0;
    }
}

bool LaunchWebViewAction::meetActionAnd(int code, const platform::Value& info) const {
    if (code != present_event::kPageLoaded && code != present_event::kPageOpened) return false;
    // The info must be a list holding exactly one string, the page's address. Any other shape
    // means the event does not concern this action.
    if (!url || !info.isArray() || info.size() != 1 || !info.at(0).isString()) return false;
    // Comparing the end lets the configuration hold just the last part of an address: a url of
    // "/b/c" matches a page ending in "/a/b/c".
    return endsWith(info.at(0).stringValue(), *url);
}

void LaunchWebViewAction::onClickAnd(const std::shared_ptr<PresentToast>& toast, bool confirmed) {
    performPageTap(toast, confirmed, [this](ActionDriverDelegate& driver) {
        // A missing url or title is passed on as empty text, so the driver decides whether the
        // page opens. The block runs inside performPageTap and is not kept, so it can capture this
        // without shared ownership.
        return driver.openUrlWebTitleRequestToken(url.value_or(""), webTitle.value_or(""), requestToken);
    });
}

// --- local page -------------------------------------------------------------------

void LaunchLocalPageAction::generateWithDictonary(const platform::Value& d) {
    localPageName = actionText(d, "localPageName");
    if (auto v = actionText(d, "cleanAcknowledge")) {
        const std::string w = pelham_text::lowercase(*v);
        cleanAcknowledge = w == "launched" ? present_event::kLaunched : w == "quit" ? present_event::kQuit : 0;
    }
}

void LaunchLocalPageAction::onClickAnd(const std::shared_ptr<PresentToast>& toast, bool confirmed) {
    performPageTap(toast, confirmed, [this](ActionDriverDelegate& driver) {
        // Without a page name the driver is not called, and the false result is reported as a
        // click exception.
        return localPageName && driver.lauchLocalController(*localPageName);
    });
}

// --- settings ---------------------------------------------------------------------

void ChangeLocalSettingsAction::generateWithDictonary(const platform::Value& d) {
    // All five maps are emptied first, so reading a second dictionary does not mix its settings
    // with those of the first.
    boolSettings.clear(), stringSettings.clear(), integerSettings.clear(), longSettings.clear(), onlyDefault.clear();
    auto read = [this](const platform::Value& item, const std::string& type) {
        if (!item.isDictionary()) return;
        auto name = actionText(item, "name");
        if (!name || name->empty()) return;
        // Missing or non-text content is read as empty text, which becomes false, 0 or an empty
        // string depending on the type. An item without a name is skipped, since there would be no
        // setting to write.
        const std::string value = item["content"].isString() ? item["content"].stringValue() : std::string();
        if (type == "bool")
            boolSettings[*name] = pelham_text::boolValue(value);
        else if (type == "integer")
            integerSettings[*name] = pelham_text::intValue(value);
        else if (type == "long")
            longSettings[*name] = pelham_text::longValue(value);
        else
            stringSettings[*name] = value;
        // The flag is stored by name alone, apart from the value maps, and onClickAnd looks it up
        // there. A name without an entry counts as false.
        if (auto flag = actionText(item, "onlyForDefault")) onlyDefault[*name] = pelham_text::boolValue(*flag);
    };
    static const char* kTypes[] = {"bool", "integer", "long", "string"};
    // The single items are read before the lists, and a later entry overwrites an earlier one of
    // the same name and type. If "bool" sets a name to true and "boolsArray" holds it with "0",
    // the result is false.
    for (const char* type : kTypes) read(d[type], type);
    for (const char* type : kTypes) {
        const platform::Value& list = d[std::string(type) + "sArray"];
        if (!list.isArray()) continue;
        for (const auto& item : list.arrayValue()) read(item, type);
    }
}

// A change of any setting concerns this action; the info is not looked at.
bool ChangeLocalSettingsAction::meetActionAnd(int code, const platform::Value&) const {
    return code == present_event::kSettingsChanged;
}

void ChangeLocalSettingsAction::onClickAnd(const std::shared_ptr<PresentToast>& toast, bool confirmed) {
    auto system = PresentationSystem::sharedInstance();
    auto driver = system->actionDriverDelegate();
    if (!driver || !toast) return;
    if (waitsForConfirmation(*driver, *toast, confirmed)) return;
    auto flag = [this](const std::string& name) {
        auto it = onlyDefault.find(name);
        return it != onlyDefault.end() && it->second;
    };
    // Each name is checked together with its type. A refused setting is logged and skipped, and
    // the remaining ones are still written.
    auto allowed = [&](const std::string& name, PresentSettingType type) {
        if (system->isSettingAllowed(name, type)) return true;
        pelham_log::write("setting not on the allowed list: " + name);
        return false;
    };
    for (const auto& [name, value] : boolSettings)
        if (allowed(name, PresentSettingType::Bool)) driver->changeBoolSettingValueOnlyDefault(name, value, flag(name));
    for (const auto& [name, value] : longSettings)
        if (allowed(name, PresentSettingType::Long)) driver->changeLongSettingValueOnlyDefault(name, value, flag(name));
    for (const auto& [name, value] : integerSettings)
        if (allowed(name, PresentSettingType::Int)) driver->changeIntSettingValueOnlyDefault(name, value, flag(name));
    for (const auto& [name, value] : stringSettings)
        if (allowed(name, PresentSettingType::String))
            driver->changeStringSettingValueOnlyDefault(name, value, flag(name));
    // The click is recorded even if settings were refused or the driver did not change them,
    // because the results of the calls are not used. The settings event then goes out with null
    // info, before the toast may be closed.
    toast->onToastClicked();
    system->actionPerformedAnd(present_event::kSettingsChanged, platform::Value());
    closeIfClickClean(*toast);
}

// --- nothing but the tap ----------------------------------------------------------

void DummyAction::onClickAnd(const std::shared_ptr<PresentToast>& toast, bool) {
    // This kind ignores the confirmed flag and shows no confirm dialog. It also needs no driver to
    // record the click.
    if (!toast) return;
    toast->onToastClicked();
    closeIfClickClean(*toast);
}
