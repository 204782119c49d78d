/*
 * Reads the language list through the defaults catalogue and returns its first entry if that is
 * text.
 */
#include "app/foundation/LanguageUtil.h"

#include "app/foundation/UserDefaultsCatalogue.h"

std::optional<std::string> LanguageUtil::getCurrentLanguage() {
    const auto languages = UserDefaultsCatalogue::read(UserDefaultsCatalogue::kApplelanguages);
    // Emptiness has to be tested before front(), which is undefined on an empty list.
    if (!languages || languages->empty() || !languages->front().isString()) return std::nullopt;
    return languages->front().stringValue();
}
