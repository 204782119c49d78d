/*
 * Opens a library once in the constructor and gathers failures as text, so a caller can look up
 * many functions and check once at the end.
 */
#include "platform/base/LibraryLoader.h"

#include <dlfcn.h>

namespace platform {

LibraryLoader::LibraryLoader(const char* fileName) : fileName_(fileName) {
    handle_ = dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        const char* why = dlerror();
        loadError_ = std::string("cannot load ") + fileName + ": " + (why ? why : "not found");
    }
}

void* LibraryLoader::symbol(const char* name) {
    if (!handle_) return nullptr;
    void* address = dlsym(handle_, name);
    // Names add up across calls: failing on a, then b, leaves "a, b".
    if (!address) missing_ += std::string(missing_.empty() ? "" : ", ") + name;
    return address;
}

std::string LibraryLoader::error() const {
    if (!handle_) return loadError_;
    return missing_.empty() ? std::string() : fileName_ + " lacks " + missing_;
}

}  // namespace platform
