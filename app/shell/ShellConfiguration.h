#pragma once
// Deployment values of the application shell, each a setting with its built-in default:
// the vendor kits' keys, the conversion report's identifiers, and the default proxy list. The device side and tests change them. Safe from any thread.
#include <string>
#include <vector>

class ShellConfiguration {
public:
    // The analytics and push kits' application key (24 hexadecimal digits).
    static std::string analyticsAppKey();
    static void setAnalyticsAppKey(const std::string& key);
    // The conversion tracker's identifier (9 digits) and label (19 characters).
    static std::string conversionId();
    static std::string conversionLabel();
    static void setConversion(const std::string& id, const std::string& label);
    // The two proxy servers a fresh proxy list holds (IPv4 literals).
    static std::vector<std::string> defaultProxyAddresses();
    static void setDefaultProxyAddresses(std::vector<std::string> addresses);
    static void resetToDefaults();
};
