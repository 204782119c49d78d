# The build number and the interface level, written once. app/foundation generates
# app/foundation/BuildInfo.h from them; build_checks.build_info_matches_package checks that the
# package's Info.plist carries the same build number.
set(DIALER_BUILD_NUMBER 5222)
set(DIALER_INTERFACE_LEVEL 7)
