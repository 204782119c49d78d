/*
 * Creates fonts from names and takes their metrics from the shared TextMeasurer on each call, so a
 * Font itself carries no measurements.
 */
#include "platform/ui/Font.h"

#include "platform/ui/FontMap.h"
#include "platform/ui/TextMeasurer.h"

namespace platform {

std::optional<Font> Font::fontWithName(const std::string& name, double pointSize) {
    // Only the name's presence matters here; the entry found is not kept.
    if (!FontMap::shared().lookup(name)) return std::nullopt;
    return Font(name, pointSize);
}

// Skips the lookup, so there is no nullopt to handle.
Font Font::systemFont(double pointSize) { return Font(FontMap::kSystemFont, pointSize); }
Font Font::boldSystemFont(double pointSize) { return Font(FontMap::kBoldSystemFont, pointSize); }

double Font::ascender() const { return TextMeasurer::shared().metrics(*this).ascender; }
double Font::descender() const { return TextMeasurer::shared().metrics(*this).descender; }
double Font::lineHeight() const { return TextMeasurer::shared().metrics(*this).lineHeight; }

}  // namespace platform
