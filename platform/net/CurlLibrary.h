#pragma once
// libcurl is loaded the first time a transfer or a URL needs it, not with the program: a
// launch that makes no request before its first window does not map it and the libraries
// it brings. The curl_* functions this folder calls are defined in CurlLibrary.cpp and
// forward to the loaded library.
#include <string>

namespace platform {

class CurlLibrary {
public:
    // Loads it once (any thread); false when it cannot be loaded, with the reason in error().
    static bool load();
    // Why the library could not be loaded ("" when it could, or was not asked for yet).
    static std::string error();
};

}  // namespace platform
