/*
 * Defines the curl_* functions under libcurl's own names and forwards them to a copy of the
 * library loaded at run time. One macro list drives both the table of function pointers and the
 * lookup that fills it, and the first call from any thread triggers that lookup through library().
 * Each wrapper fetches the table and checks loaded before using a pointer, so a failed load
 * becomes an ordinary error or null result. The outcome of the first attempt stands for the rest
 * of the process.
 */
#include "platform/net/CurlLibrary.h"

// The definitions below stand in for the library's own: the compile-time type checks of
// curl_easy_setopt and curl_easy_getinfo are macros that would rename them.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

#include <cstdarg>
#include <mutex>

#include "platform/base/LibraryLoader.h"
#include "platform/base/Log.h"

namespace {

constexpr const char* kLibraryName = "libcurl.so.4";

// Every function of the library the folder calls: name, result, parameters.
#define DIALER_CURL_FUNCTIONS(X)                                          \
    X(curl_global_init, CURLcode, (long))                                 \
    X(curl_easy_init, CURL*, (void))                                      \
    X(curl_easy_setopt, CURLcode, (CURL*, CURLoption, ...))               \
    X(curl_easy_perform, CURLcode, (CURL*))                               \
    X(curl_easy_cleanup, void, (CURL*))                                   \
    X(curl_easy_getinfo, CURLcode, (CURL*, CURLINFO, ...))                \
    X(curl_easy_strerror, const char*, (CURLcode))                        \
    X(curl_free, void, (void*))                                           \
    X(curl_slist_append, curl_slist*, (curl_slist*, const char*))         \
    X(curl_slist_free_all, void, (curl_slist*))                           \
    X(curl_mime_init, curl_mime*, (CURL*))                                \
    X(curl_mime_free, void, (curl_mime*))                                 \
    X(curl_mime_addpart, curl_mimepart*, (curl_mime*))                    \
    X(curl_mime_name, CURLcode, (curl_mimepart*, const char*))            \
    X(curl_mime_filename, CURLcode, (curl_mimepart*, const char*))        \
    X(curl_mime_type, CURLcode, (curl_mimepart*, const char*))            \
    X(curl_mime_data, CURLcode, (curl_mimepart*, const char*, size_t))    \
    X(curl_url, CURLU*, (void))                                           \
    X(curl_url_cleanup, void, (CURLU*))                                   \
    X(curl_url_get, CURLUcode, (CURLU*, CURLUPart, char**, unsigned int)) \
    X(curl_url_set, CURLUcode, (CURLU*, CURLUPart, const char*, unsigned int))

// The pointers are written only inside the call_once in library() and read only after it, so they
// need no further lock.
struct Library {
    std::once_flag once;
    bool loaded = false;
    std::string error;
// Declares one member per list entry, named like the function itself: the curl_easy_perform entry
// becomes CURLcode(*curl_easy_perform)(CURL*) = nullptr. A function added to the list gets its
// member and lookup from this, but its wrapper must be written by hand below.
#define DIALER_CURL_POINTER(name, result, params) result(*name) params = nullptr;
    DIALER_CURL_FUNCTIONS(DIALER_CURL_POINTER)
#undef DIALER_CURL_POINTER
};

Library& library() {
    static Library lib;
    // Threads that arrive during the load wait here until it has finished. A failed load also
    // completes the call, so it is neither retried nor logged again.
    std::call_once(lib.once, [] {
        platform::LibraryLoader loader(kLibraryName);
// #name turns the entry into the symbol text to look up. All entries are tried before ok() is
// asked, and loaded covers the list as a whole.
#define DIALER_CURL_LOOKUP(name, result, params) loader.find(lib.name, #name);
        DIALER_CURL_FUNCTIONS(DIALER_CURL_LOOKUP)
#undef DIALER_CURL_LOOKUP
        lib.loaded = loader.ok();
        if (!lib.loaded) {
            lib.error = loader.error();
            platform::logLine(platform::LogLevel::Error, lib.error);
        }
    });
    return lib;
}

// The one value argument of curl_easy_setopt, read as the library reads it: its type
// follows from the option's number.
CURLcode setOption(Library& lib, CURL* curl, CURLoption option, va_list args) {
    // Option numbers are grouped by type in steps of 10000. CURLOPT_NOSIGNAL is 99 and is read as
    // a long; CURLOPT_URL is 10002 and is read as a pointer. Reading the wrong type from a va_list
    // is undefined behaviour, so callers must pass longs as 1L and not 1.
    if (option < CURLOPTTYPE_OBJECTPOINT) return lib.curl_easy_setopt(curl, option, va_arg(args, long));
    // Covers 30000 up to 39999, such as CURLOPT_POSTFIELDSIZE_LARGE at 30120. Blob options start
    // at 40000 and are pointers again, so they fall through to the last line together with
    // strings, objects and callbacks.
    if (option >= CURLOPTTYPE_OFF_T && option < CURLOPTTYPE_BLOB)
        return lib.curl_easy_setopt(curl, option, va_arg(args, curl_off_t));
    return lib.curl_easy_setopt(curl, option, va_arg(args, void*));
}

}  // namespace

namespace platform {

bool CurlLibrary::load() { return library().loaded; }

std::string CurlLibrary::error() {
    // Runs the load if nothing has done so yet, so the text describes a finished attempt.
    auto& lib = library();
    return lib.error;
}

}  // namespace platform

// Without the library nothing is made: the makers answer nullptr and the rest an error,
// and the callers report their usual failure (the reason is logged once).
extern "C" {

CURLcode curl_global_init(long flags) {
    auto& lib = library();
    return lib.loaded ? lib.curl_global_init(flags) : CURLE_FAILED_INIT;
}

CURL* curl_easy_init(void) {
    auto& lib = library();
    // A null handle is the first sign of a failed load that HttpClient::send sees; it then asks
    // CurlLibrary for the reason.
    return lib.loaded ? lib.curl_easy_init() : nullptr;
}

CURLcode curl_easy_setopt(CURL* curl, CURLoption option, ...) {
    auto& lib = library();
    if (!lib.loaded) return CURLE_FAILED_INIT;
    va_list args;
    // A variadic call cannot be passed on as it is, so the single value is taken out by type in
    // setOption and handed over as a new argument.
    va_start(args, option);
    const CURLcode rc = setOption(lib, curl, option, args);
    va_end(args);
    return rc;
}

CURLcode curl_easy_perform(CURL* curl) {
    auto& lib = library();
    return lib.loaded ? lib.curl_easy_perform(curl) : CURLE_FAILED_INIT;
}

void curl_easy_cleanup(CURL* curl) {
    auto& lib = library();
    // Without the library no handle was ever made, so there is nothing to release. The other
    // freeing wrappers follow the same rule.
    if (lib.loaded) lib.curl_easy_cleanup(curl);
}

// Every piece of information is answered through a pointer.
CURLcode curl_easy_getinfo(CURL* curl, CURLINFO info, ...) {
    auto& lib = library();
    if (!lib.loaded) return CURLE_FAILED_INIT;
    va_list args;
    va_start(args, info);
    // One void* serves every kind of result, since the caller passes an address, such as that of a
    // long for the response code. The library writes through it; on a failed load the target keeps
    // its old value.
    void* out = va_arg(args, void*);
    va_end(args);
    return lib.curl_easy_getinfo(curl, info, out);
}

const char* curl_easy_strerror(CURLcode code) {
    auto& lib = library();
    // The error text belongs to the static Library and does not change after the load, so the
    // returned pointer stays valid.
    return lib.loaded ? lib.curl_easy_strerror(code) : lib.error.c_str();
}

void curl_free(void* p) {
    auto& lib = library();
    if (lib.loaded) lib.curl_free(p);
}

curl_slist* curl_slist_append(curl_slist* list, const char* text) {
    auto& lib = library();
    return lib.loaded ? lib.curl_slist_append(list, text) : nullptr;
}

void curl_slist_free_all(curl_slist* list) {
    auto& lib = library();
    if (lib.loaded) lib.curl_slist_free_all(list);
}

curl_mime* curl_mime_init(CURL* curl) {
    auto& lib = library();
    return lib.loaded ? lib.curl_mime_init(curl) : nullptr;
}

void curl_mime_free(curl_mime* mime) {
    auto& lib = library();
    if (lib.loaded) lib.curl_mime_free(mime);
}

curl_mimepart* curl_mime_addpart(curl_mime* mime) {
    auto& lib = library();
    return lib.loaded ? lib.curl_mime_addpart(mime) : nullptr;
}

CURLcode curl_mime_name(curl_mimepart* part, const char* name) {
    auto& lib = library();
    return lib.loaded ? lib.curl_mime_name(part, name) : CURLE_FAILED_INIT;
}

CURLcode curl_mime_filename(curl_mimepart* part, const char* name) {
    auto& lib = library();
    return lib.loaded ? lib.curl_mime_filename(part, name) : CURLE_FAILED_INIT;
}

CURLcode curl_mime_type(curl_mimepart* part, const char* type) {
    auto& lib = library();
    return lib.loaded ? lib.curl_mime_type(part, type) : CURLE_FAILED_INIT;
}

CURLcode curl_mime_data(curl_mimepart* part, const char* data, size_t size) {
    auto& lib = library();
    return lib.loaded ? lib.curl_mime_data(part, data, size) : CURLE_FAILED_INIT;
}

CURLU* curl_url(void) {
    auto& lib = library();
    return lib.loaded ? lib.curl_url() : nullptr;
}

void curl_url_cleanup(CURLU* url) {
    auto& lib = library();
    if (lib.loaded) lib.curl_url_cleanup(url);
}

CURLUcode curl_url_get(CURLU* url, CURLUPart what, char** part, unsigned int flags) {
    auto& lib = library();
    // CURLUcode has no value for a failed start, so the out-of-memory code stands in for it. *part
    // is not written in that case, so callers must check the result before using it.
    return lib.loaded ? lib.curl_url_get(url, what, part, flags) : CURLUE_OUT_OF_MEMORY;
}

CURLUcode curl_url_set(CURLU* url, CURLUPart what, const char* part, unsigned int flags) {
    auto& lib = library();
    return lib.loaded ? lib.curl_url_set(url, what, part, flags) : CURLUE_OUT_OF_MEMORY;
}

}  // extern "C"
