#pragma once
// The device's secret store: small secrets (the account secret, the session token) kept
// apart from user defaults, in one file of the device folder (Library/Secrets/secrets)
// that only its owner can read or write (mode 0600). Values never pass through logs.
//
// Safe to use from any thread; every change is written at once, atomically.
#include <optional>
#include <string>

namespace platform {

class SecretStore {
public:
    // The stored secret, or nothing.
    [[nodiscard]] static std::optional<std::string> get(const std::string& key);
    // Stores the secret; false when the file cannot be written (the old file stays whole).
    [[nodiscard]] static bool set(const std::string& key, const std::string& value);
    // Forgets the secret; true when it is gone afterwards.
    [[nodiscard]] static bool remove(const std::string& key);
    // The file's path in the current device folder.
    static std::string path();
};

}  // namespace platform
