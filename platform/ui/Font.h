#pragma once
// A font is a name from the font map (resources/fonts/fontmap.txt) and a size in points.
#include <optional>
#include <string>

namespace platform {

class Font {
public:
    // nullopt when the font map does not know the name.
    static std::optional<Font> fontWithName(const std::string& name, double pointSize);
    static Font systemFont(double pointSize);
    static Font boldSystemFont(double pointSize);

    const std::string& name() const { return name_; }
    double pointSize() const { return size_; }
    Font withSize(double pointSize) const { return Font(name_, pointSize); }

    // Metrics of the resolved font, in points.
    double ascender() const;
    double descender() const;  // negative, below the baseline
    double lineHeight() const;

    bool operator==(const Font&) const = default;

private:
    Font(std::string name, double size) : name_(std::move(name)), size_(size) {}
    std::string name_;
    double size_;
};

}  // namespace platform
