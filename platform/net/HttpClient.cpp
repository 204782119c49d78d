/*
 * Carries out one blocking HTTP request per send() call on a fresh libcurl handle. The request is
 * translated into options, curl_easy_perform then runs onBody and onHeader to fill the response
 * through a Transfer, and the result code is turned into a status or an error text. Trusted
 * certificates and the host map are process-wide settings behind one mutex, read while a request
 * is being set up, so a change affects later requests and not a running one.
 */
#include "platform/net/HttpClient.h"

#include <curl/curl.h>

#include <cstdio>
#include <map>
#include <memory>
#include <mutex>

#include "platform/base/Mutex.h"
#include "platform/net/CurlLibrary.h"

namespace platform {

namespace {

Mutex g_trustMutex;
std::string g_trustedPem GUARDED_BY(g_trustMutex);
std::map<std::string, std::string> g_hostMap GUARDED_BY(g_trustMutex);

// curl_global_init has to run before the first handle is made; call_once also covers several
// threads sending their first request together.
void globalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// What the libcurl callbacks share with send(). The two flags record why onBody stopped, as
// libcurl itself reports just a write error for both.
struct Transfer {
    HttpResponse* response;
    std::size_t maxBody;
    bool tooLarge = false;
    std::FILE* file = nullptr;  // the body's file, when it streams into one
    std::size_t written = 0;
    bool writeFailed = false;
};

size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    // The limit counts the bytes kept so far plus the new block. With maxBody 100, 90 bytes held
    // and 20 arriving, the block is refused whole and the 90 stay where they are.
    const std::size_t have = t->file ? t->written : t->response->body.size();
    if (have + n > t->maxBody) {
        t->tooLarge = true;
        return 0;  // makes libcurl stop with a write error
    }
    if (t->file) {
        if (std::fwrite(data, 1, n, t->file) != n) {
            t->writeFailed = true;
            return 0;
        }
        t->written += n;
        return n;
    }
    t->response->body.append(data, n);
    return n;
}

std::string trimmed(std::string s) {
    auto notSpace = [](char c) { return c != ' ' && c != '\t' && c != '\r' && c != '\n'; };
    while (!s.empty() && !notSpace(s.back())) s.pop_back();
    size_t i = 0;
    while (i < s.size() && !notSpace(s[i])) ++i;
    return s.substr(i);
}

size_t onHeader(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    // libcurl passes one header line per call without a terminating zero, hence the copy with an
    // explicit length.
    std::string line(data, n);
    if (line.rfind("HTTP/", 0) == 0) {
        // A new answer (after a redirect or an interim 1xx): only the last one's fields count.
        t->response->headers.clear();
        return n;
    }
    auto colon = line.find(':');
    if (colon != std::string::npos)
        t->response->headers.add(trimmed(line.substr(0, colon)), trimmed(line.substr(colon + 1)));
    return n;
}

// Rounds to the nearest millisecond: a count of 1.5 gives 1500. Zero and negative spans give 0,
// which libcurl takes as no limit for the whole transfer and as its own default for connecting.
long millis(Duration span) { return span.count() > 0 ? static_cast<long>(span.count() * 1000 + 0.5) : 0; }

struct CurlDeleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct ListDeleter {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
struct MimeDeleter {
    void operator()(curl_mime* m) const { curl_mime_free(m); }
};

}  // namespace

void HttpClient::setTrustedCertificates(std::string pem) {
    MutexLock lock(g_trustMutex);
    g_trustedPem = std::move(pem);
}

std::string HttpClient::trustedCertificates() {
    MutexLock lock(g_trustMutex);
    return g_trustedPem;
}

void HttpClient::mapHost(const std::string& hostPort, const std::string& targetHostPort) {
    MutexLock lock(g_trustMutex);
    g_hostMap[hostPort] = targetHostPort;
}

void HttpClient::clearHostMap() {
    MutexLock lock(g_trustMutex);
    g_hostMap.clear();
}

// Returns a copy in key order, so the caller can walk it without the lock.
std::vector<std::pair<std::string, std::string>> HttpClient::hostMap() {
    MutexLock lock(g_trustMutex);
    return {g_hostMap.begin(), g_hostMap.end()};
}

HttpResponse HttpClient::send(const HttpRequest& request) {
    globalInit();
    HttpResponse response;
    response.url = request.url;
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl) {
        // A null handle has two causes: the library did not load, or it loaded and could not make
        // a handle.
        response.error = CurlLibrary::load() ? "cannot create a transfer" : CurlLibrary::error();
        return response;
    }
    CURL* c = curl.get();
    Transfer transfer{&response, request.maxBodyBytes};
    struct FileCloser {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, FileCloser> bodyFile;
    if (!request.bodyFile.empty()) {
        // "wb" empties an existing file before the transfer starts, so a request that fails later
        // has already replaced the old contents.
        bodyFile.reset(std::fopen(request.bodyFile.c_str(), "wb"));
        if (!bodyFile) {
            response.error = "cannot write the body's file";
            return response;
        }
        transfer.file = bodyFile.get();
    }
    char errorText[CURL_ERROR_SIZE] = {0};

    curl_easy_setopt(c, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    // Keeps libcurl from using signals for its timeouts, which would disturb a program with
    // several threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, millis(request.timeout));
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, millis(request.connectTimeout));
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(c, CURLOPT_PROXY_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_PROXY_SSL_VERIFYHOST, 2L);

    // The request's own certificates replace the shared ones and are not added to them. When both
    // are empty, the option is left alone and libcurl's default applies.
    std::string pem = request.trustedCertificatesPem.empty() ? trustedCertificates() : request.trustedCertificatesPem;
    curl_blob caBlob{};
    if (!pem.empty()) {
        caBlob.data = pem.data();
        caBlob.len = pem.size();
        // libcurl keeps only the pointer, so pem must stay alive and unchanged until the transfer
        // is over.
        caBlob.flags = CURL_BLOB_NOCOPY;
        curl_easy_setopt(c, CURLOPT_CAINFO_BLOB, &caBlob);
        curl_easy_setopt(c, CURLOPT_PROXY_CAINFO_BLOB, &caBlob);
    }

    std::unique_ptr<curl_slist, ListDeleter> connectTo;
    std::string proxy = request.proxy;
    {
        MutexLock lock(g_trustMutex);
        // Entries have the form host:port:target:port, so "a:80" mapped to "b:81" becomes
        // "a:80:b:81". release() gives up the old head before reset() stores the returned one;
        // otherwise reset() would free the list just extended.
        for (const auto& [from, to] : g_hostMap)
            connectTo.reset(curl_slist_append(connectTo.release(), (from + ":" + to).c_str()));
        std::string bare = proxy.rfind("http://", 0) == 0 ? proxy.substr(7) : proxy;
        auto mapped = g_hostMap.find(bare);
        if (mapped != g_hostMap.end()) proxy = mapped->second;
    }
    // Through a proxy the proxy reaches the server: the CONNECT keeps the URL's host.
    if (connectTo && proxy.empty()) curl_easy_setopt(c, CURLOPT_CONNECT_TO, connectTo.get());
    // An empty proxy name turns off the environment's proxy variables as well.
    curl_easy_setopt(c, CURLOPT_PROXY, proxy.c_str());
    curl_easy_setopt(c, CURLOPT_NOPROXY, "");

    switch (request.redirects) {
    case RedirectPolicy::None: curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L); break;
    case RedirectPolicy::Follow:
    case RedirectPolicy::FollowHttps:
        curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(c, CURLOPT_MAXREDIRS, static_cast<long>(request.maxRedirects));
        // Limits only the redirect targets: under FollowHttps the first URL may still be plain
        // http, but a redirect to http fails.
        curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR,
                         request.redirects == RedirectPolicy::FollowHttps ? "https" : "http,https");
        break;
    }

    std::unique_ptr<curl_slist, ListDeleter> headerList;
    auto appendHeader = [&](const std::string& line) {
        headerList.reset(curl_slist_append(headerList.release(), line.c_str()));
    };
    std::string offered;
    for (const auto& [name, value] : request.headers.fields()) {
        // Handed to libcurl as an option and not as a plain header, because it decodes the answer
        // only when the option is set.
        if (HttpHeaders::sameName(name, "Accept-Encoding") && request.decodeContent) {
            offered = value;
            continue;
        }
        // libcurl reads "Name:" as a request to drop that header, while "Name;" sends it with an
        // empty value.
        appendHeader(value.empty() ? name + ";" : name + ": " + value);
    }
    if (request.decodeContent) curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, offered.c_str());  // "" = all supported
    // libcurl would otherwise add "Expect: 100-continue" to larger bodies and wait for it.
    if (!request.headers.has("Expect")) appendHeader("Expect:");

    std::unique_ptr<curl_mime, MimeDeleter> mime;
    if (!request.multipart.empty()) {
        mime.reset(curl_mime_init(c));
        for (const auto& part : request.multipart) {
            curl_mimepart* p = curl_mime_addpart(mime.get());
            curl_mime_name(p, part.name.c_str());
            curl_mime_data(p, part.data.data(), part.data.size());
            if (!part.fileName.empty()) curl_mime_filename(p, part.fileName.c_str());
            if (!part.contentType.empty()) curl_mime_type(p, part.contentType.c_str());
        }
        curl_easy_setopt(c, CURLOPT_MIMEPOST, mime.get());
        // The MIME body already implies POST, and nullptr keeps that. Any other method changes
        // just the verb on the request line.
        curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, request.method == "POST" ? nullptr : request.method.c_str());
    } else if (request.method == "GET") {
        curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    } else if (request.method == "HEAD") {
        curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
    } else {
        // POST sends a body even when it is empty; other methods do so only when there is one.
        if (request.method == "POST" || !request.body.empty()) {
            // The explicit size lets the body contain zero bytes. libcurl does not copy POSTFIELDS
            // data, so request.body must stay unchanged until the transfer ends.
            curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
            curl_easy_setopt(c, CURLOPT_POSTFIELDS, request.body.data());
        }
        if (request.method != "POST") curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    }
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headerList.get());

    CURLcode rc = curl_easy_perform(c);
    if (rc != CURLE_OK) {
        // The status is cleared even if the server had answered, as with a body over the limit.
        // The flags from onBody are asked first because their reason is more exact than libcurl's
        // text.
        response.status = 0;
        response.error = transfer.tooLarge      ? "answer larger than the limit"
                         : transfer.writeFailed ? "cannot write the body's file"
                         : errorText[0]         ? std::string(errorText)
                                                : std::string(curl_easy_strerror(rc));
        return response;
    }
    // fwrite may only have filled the buffer, so a full disk can show up as late as this flush.
    if (bodyFile && std::fflush(bodyFile.get()) != 0) {
        response.error = "cannot write the body's file";
        return response;
    }
    // Any completed exchange gets here, so a 404 is reported through status and not through error.
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    response.status = static_cast<int>(status);
    char* effective = nullptr;
    // The text belongs to the handle, so it is copied into response.url before the handle is
    // released. After redirects it is the last address used.
    if (curl_easy_getinfo(c, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective) response.url = effective;
    return response;
}

}  // namespace platform
