#pragma once
// The general pasteboard: one text shared by the whole device. Safe from any thread.
#include <optional>
#include <string>

namespace platform {

class Pasteboard {
public:
    static Pasteboard& general();
    std::optional<std::string> string() const;
    void setString(const std::string& text);
    void clear();
    // Goes up with every change (as pasteboards count changes).
    long changeCount() const;

private:
    Pasteboard() = default;
};

}  // namespace platform
