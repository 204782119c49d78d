#include "app/foundation/LanguageUtil.h"

#include "platform/foundation/UserDefaults.h"

std::optional<std::string> LanguageUtil::getCurrentLanguage() {
    platform::Value languages = platform::UserDefaults::standard()->objectForKey("AppleLanguages");
    const platform::Value& first = languages.at(0);
    if (!first.isString()) return std::nullopt;
    return first.stringValue();
}
