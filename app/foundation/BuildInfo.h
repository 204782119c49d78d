#pragma once
// What identifies this build to servers, pages and stored files: the build number (the
// version the services, the crash log, the SIP agent and the update check send) and the
// interface level that the pages' script bridge reports, and the system name that the
// pages and the local-services index know this client by.
namespace BuildInfo {

inline constexpr const char* kBuildNumber = "5222";
inline constexpr int kBuildNumberValue = 5222;
inline constexpr const char* kInterfaceLevel = "7";
inline constexpr int kInterfaceLevelValue = 7;
inline constexpr const char* kPlatformName = "iOS";

}  // namespace BuildInfo
