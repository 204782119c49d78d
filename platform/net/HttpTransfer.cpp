/*
 * Runs one HTTP exchange with libcurl on a detached thread and hands the results to the run loop
 * of the thread that started it. run() performs one request per address; onHeader collects the
 * head and onBody passes the bytes to a bounded buffer, from which the starting thread takes them.
 * The handle, the transfer's thread and the queued calls share State, which lives until the last
 * of them lets go. Cancelling sets an atomic flag that the libcurl callbacks test to abort and
 * that queued calls test before they reach the caller.
 */
#include "platform/net/HttpTransfer.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <mutex>

#include "platform/base/Mutex.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/dispatch/Thread.h"
#include "platform/net/CurlLibrary.h"
#include "platform/net/HttpClient.h"

namespace platform {

namespace {

// Body bytes waiting for the starting thread beyond this make the transfer wait.
constexpr std::size_t kMaxPendingBytes = 8u << 20;

std::string lower(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string trimmedHeader(const std::string& s) {
    std::size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}

struct TransferCurlDeleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct TransferListDeleter {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

}  // namespace

// The request, options and origin are set before the thread starts and only read afterwards. The
// head and its two flags belong to the transfer's thread, and the mutex guards the body buffer
// that both threads use.
struct HttpTransfer::State : std::enable_shared_from_this<State> {
    HttpRequest request;
    Callbacks callbacks;
    Options options;
    std::shared_ptr<RunLoop> origin;
    std::atomic<bool> cancelled{false};
    bool ended = false;  // starting thread only: the end or a failure was delivered

    // One exchange's head, filled by the header callback on the transfer's thread.
    Head head;
    bool headDone = false;
    bool redirecting = false;

    Mutex mutex;
    std::condition_variable drained;
    std::string pending GUARDED_BY(mutex);
    bool deliveryQueued GUARDED_BY(mutex) = false;

    // Runs `call` on the starting thread unless the transfer was cancelled by then.
    void post(std::function<void(State&)> call) {
        origin->perform([self = shared_from_this(), call = std::move(call)] {
            // Tested when the call runs, not when it is queued, so a cancel made in between still
            // drops it.
            if (self->cancelled.load() || self->ended) return;
            call(*self);
        });
    }

    void deliverPending() {
        std::string chunk;
        {
            MutexLock lock(mutex);
            // Takes the whole buffer and clears the flag under one lock. Bytes appended later then
            // queue a delivery of their own, and onData runs without the lock.
            chunk.swap(pending);
            deliveryQueued = false;
        }
        drained.notify_all();
        if (cancelled.load() || ended || chunk.empty()) return;
        if (callbacks.onData) callbacks.onData(chunk);
    }

    void queueData(const char* data, std::size_t n) {
        MutexLock lock(mutex);
        // The size is tested before appending, so the buffer can pass 8 MiB by one chunk. The wait
        // ends every 50 ms to look at the flag again, because the destructor of HttpTransfer sets
        // it without a notification.
        while (pending.size() > kMaxPendingBytes && !cancelled.load())
            lock.waitFor(drained, std::chrono::milliseconds(50));
        pending.append(data, n);
        // A queued delivery takes all that is pending when it runs: three chunks that arrive
        // before then reach onData as one.
        if (deliveryQueued) return;
        deliveryQueued = true;
        lock.unlock();
        origin->perform([self = shared_from_this()] { self->deliverPending(); });
    }

    void fail(std::string error) {
        post([error = std::move(error)](State& s) {
            // Set before the callback, so whatever is still queued behind the end is dropped.
            s.ended = true;
            if (s.callbacks.onFailure) s.callbacks.onFailure(error);
        });
    }

    void finish() {
        post([](State& s) {
            s.ended = true;
            if (s.callbacks.onFinish) s.callbacks.onFinish();
        });
    }

    // libcurl calls this once for each header line, the blank one at the end included. Returning
    // anything but n aborts the transfer, which is how a cancel stops it here.
    static size_t onHeader(char* data, size_t size, size_t count, void* user) {
        auto* s = static_cast<State*>(user);
        const size_t n = size * count;
        if (s->cancelled.load()) return 0;
        std::string line(data, n);
        // A status line begins a new head, so fields of an earlier interim answer are dropped. In
        // "HTTP/1.1 404 Not Found" the space is at index 8 and atoi reads 404 from index 9.
        if (line.rfind("HTTP/", 0) == 0) {
            s->head.headers.clear();
            s->head.status = 0;
            s->headDone = false;
            auto space = line.find(' ');
            if (space != std::string::npos) s->head.status = std::atoi(line.c_str() + space + 1);
            return n;
        }
        if (trimmedHeader(line).empty()) {
            // The real answer follows in the same exchange, so nothing is reported yet.
            if (s->head.status >= 100 && s->head.status < 200) return n;  // an interim answer
            s->headDone = true;
            // A 3xx answer without Location, such as 304, counts as the final answer and is
            // delivered.
            s->redirecting = s->head.status >= 300 && s->head.status < 400 && s->head.headers.has("Location");
            if (s->redirecting) return n;
            s->head.expectedContentLength = -1;
            const std::string length = s->head.headers.get("Content-Length");
            if (!length.empty()) {
                char* end = nullptr;
                long long v = std::strtoll(length.c_str(), &end, 10);
                // The whole value must be a number that is not negative: "1234" gives 1234, while
                // "12x" and "-5" leave −1.
                if (end && *end == '\0' && v >= 0) s->head.expectedContentLength = v;
            }
            // The head is copied because the call runs later on another thread, while trailer
            // lines may still be added to the original here.
            s->post([head = s->head](State& st) {
                if (st.callbacks.onResponse) st.callbacks.onResponse(head);
            });
            return n;
        }
        auto colon = line.find(':');
        if (colon != std::string::npos)
            s->head.headers.add(trimmedHeader(line.substr(0, colon)), trimmedHeader(line.substr(colon + 1)));
        return n;
    }

    static size_t onBody(char* data, size_t size, size_t count, void* user) {
        auto* s = static_cast<State*>(user);
        const size_t n = size * count;
        if (s->cancelled.load()) return 0;
        if (s->redirecting) return n;  // the body of a redirect is not wanted
        s->queueData(data, n);
        return n;
    }

    // libcurl calls this also while no data arrives, so a cancel is noticed on a silent
    // connection. A result other than zero aborts the transfer.
    static int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
        return static_cast<State*>(user)->cancelled.load() ? 1 : 0;
    }

    // The transfer's thread: one exchange per address until an answer that is not a
    // followed redirect.
    void run() {
        static std::once_flag once;
        // Global set-up must come before the first handle, and several transfers may get here at
        // the same time.
        std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
        std::string url = request.url;
        // Each address gets a new handle and an empty head, so no state of the redirect answer
        // leaks into the next exchange.
        for (int hop = 0;; ++hop) {
            if (cancelled.load()) return;
            std::unique_ptr<CURL, TransferCurlDeleter> curl(curl_easy_init());
            if (!curl) return fail(CurlLibrary::load() ? "cannot create a transfer" : CurlLibrary::error());
            CURL* c = curl.get();
            char errorText[CURL_ERROR_SIZE] = {0};
            head = Head{};
            head.url = url;
            headDone = false;
            redirecting = false;
            // The count is taken as seconds and rounded: 2.5 becomes 3, and 0.2 becomes 0 and is
            // raised to 1. A zero would turn the low-speed check off.
            const long idleSeconds = std::max(1L, static_cast<long>(options.idleTimeout.count() + 0.5));
            curl_easy_setopt(c, CURLOPT_URL, url.c_str());
            curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
            // Keeps libcurl from using signals for time-outs, which does not suit a program with
            // several threads.
            curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
            curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);
            curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, onHeader);
            curl_easy_setopt(c, CURLOPT_HEADERDATA, this);
            curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, onBody);
            curl_easy_setopt(c, CURLOPT_WRITEDATA, this);
            curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, onProgress);
            curl_easy_setopt(c, CURLOPT_XFERINFODATA, this);
            // Without this libcurl would not call onProgress.
            curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
            curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, idleSeconds);
            // Less than one byte per second over the idle time fails the transfer. There is no
            // limit on the total time, so a long download may go on while bytes arrive.
            curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
            curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, idleSeconds);
            // Redirects are left to this loop, so that redirectAllowed judges each address before
            // anything is sent to it.
            curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
            curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
            curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
            curl_easy_setopt(c, CURLOPT_PROXY, request.proxy.c_str());
            curl_easy_setopt(c, CURLOPT_NOPROXY, "");
            curl_easy_setopt(c, CURLOPT_BUFFERSIZE, 256L * 1024);
            std::string pem = request.trustedCertificatesPem.empty() ? HttpClient::trustedCertificates()
                                                                     : request.trustedCertificatesPem;
            curl_blob caBlob{};
            if (!pem.empty()) {
                caBlob.data = pem.data();
                caBlob.len = pem.size();
                // libcurl reads the certificates in place, so pem must stay alive and unchanged
                // until the exchange is over.
                caBlob.flags = CURL_BLOB_NOCOPY;
                curl_easy_setopt(c, CURLOPT_CAINFO_BLOB, &caBlob);
            }
            std::unique_ptr<curl_slist, TransferListDeleter> connectTo;
            for (const auto& [from, to] : HttpClient::hostMap())
                connectTo.reset(curl_slist_append(connectTo.release(), (from + ":" + to).c_str()));
            if (connectTo && request.proxy.empty()) curl_easy_setopt(c, CURLOPT_CONNECT_TO, connectTo.get());
            std::unique_ptr<curl_slist, TransferListDeleter> headers;
            // For libcurl "Name;" sends a field with an empty value, whereas "Name:" would remove
            // the field.
            for (const auto& [name, value] : request.headers.fields())
                headers.reset(
                    curl_slist_append(headers.release(), (value.empty() ? name + ";" : name + ": " + value).c_str()));
            // Removes the Expect field that libcurl may add to larger bodies, and with it the wait
            // for a 100 answer.
            headers.reset(curl_slist_append(headers.release(), "Expect:"));
            curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
            if (request.method == "GET") {
                curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
            } else if (request.method == "HEAD") {
                curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
            } else {
                // The explicit size lets the body hold zero bytes. libcurl does not copy the body,
                // and POSTFIELDS selects POST, so a method such as PUT must replace the name.
                curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
                curl_easy_setopt(c, CURLOPT_POSTFIELDS, request.body.data());
                if (request.method != "POST") curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, request.method.c_str());
            }

            CURLcode rc = curl_easy_perform(c);
            // Comes before the result check, because an abort by a callback also shows up as an
            // error and a cancelled transfer reports nothing.
            if (cancelled.load()) return;
            if (rc != CURLE_OK) return fail(errorText[0] ? std::string(errorText) : curl_easy_strerror(rc));
            if (!redirecting) return finish();
            char* next = nullptr;
            // libcurl gives the absolute form of Location. The string belongs to the handle, so it
            // is copied into url before the handle goes.
            curl_easy_getinfo(c, CURLINFO_REDIRECT_URL, &next);
            if (!next || !redirectAllowed(next, options))
                return fail("redirect refused: " + std::string(next ? next : ""));
            // With a maximum of 5, hops 0 to 4 may redirect; a redirect from hop 5 gives 6 > 5 and
            // fails.
            if (hop + 1 > options.maxRedirects) return fail("too many redirects");
            url = next;
        }
    }
};

HttpTransfer::HttpTransfer(std::shared_ptr<State> state) : state_(std::move(state)) {}

// Dropping the handle cancels the transfer without waiting for its thread, which holds State
// itself.
HttpTransfer::~HttpTransfer() { state_->cancelled.store(true); }

std::shared_ptr<HttpTransfer> HttpTransfer::start(const HttpRequest& request, Callbacks callbacks, Options options) {
    auto state = std::make_shared<State>();
    state->request = request;
    state->callbacks = std::move(callbacks);
    state->options = std::move(options);
    // Must be read here, on the caller's thread, since the new thread would get a different loop.
    state->origin = RunLoop::current();
    Thread::detach([state] { state->run(); }, "http-transfer");
    return std::make_shared<HttpTransfer>(state);
}

void HttpTransfer::cancel() {
    state_->cancelled.store(true);
    state_->drained.notify_all();
}

bool HttpTransfer::isCancelled() const { return state_->cancelled.load(); }

bool HttpTransfer::redirectAllowed(const std::string& url, const Options& options) {
    CURLU* u = curl_url();
    if (!u) return false;
    bool allowed = false;
    if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
        char* scheme = nullptr;
        char* host = nullptr;
        if (curl_url_get(u, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
            curl_url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK && lower(scheme) == "https") {
            for (const auto& h : options.redirectHosts)
                if (lower(h) == lower(host)) allowed = true;
        }
        curl_free(scheme);
        curl_free(host);
    }
    curl_url_cleanup(u);
    return allowed;
}

}  // namespace platform
