#pragma once
// The one numbering of page events, action acknowledgements, clean types and statistics
// of the presentation library.
namespace present_event {
constexpr int kAppLaunchNoApp = 0;
constexpr int kFinishInstalled = 1;
constexpr int kFinishDownload = 2;
constexpr int kStartDownload = 3;
constexpr int kLaunched = 4;
constexpr int kQuit = 5;
// A page that starts loading is reported with 6 and one that finished with 7; the words
// and statistics that go with the codes ("pageloaded" with 6, "pageOpened" with 7) are
// kept as the configuration service and its statistics know them.
constexpr int kPageLoaded = 6;
constexpr int kPageOpened = 7;
constexpr int kClose = 8;
constexpr int kToastClicked = 9;
constexpr int kToastClosed = 10;
constexpr int kToastCleaned = 11;
constexpr int kInstallStart = 12;
constexpr int kSettingsChanged = 13;
constexpr int kDownloadHandled = 14;
constexpr int kClickException = -1;
}  // namespace present_event
