/*
 * Runs a scripted HTTP or HTTPS server on loopback, on top of httplib. Impl::handle() takes each
 * request: it records it, picks a Reply from the routes, the fallback or a 404, waits out the
 * delay and shapes the body to fit. Test threads and server threads share the routes, the record
 * and the run state under one mutex, and one condition variable announces changes. A listener
 * thread serves, and a watchdog thread shuts the server down on stop() or when its lifetime is
 * over. Once stop() has run, the server cannot be started again.
 */
#include "platform/net/testserver/HttpTestServer.h"

#include <httplib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <condition_variable>
#include <map>
#include <thread>

#include "platform/base/Mutex.h"
#include "platform/net/Gzip.h"
#include "platform/net/testserver/TestCertificateAuthority.h"

namespace platform::testserver {

namespace {

// Compares ignoring case, as HTTP header names require. The casts matter because tolower() is
// undefined for negative char values.
bool sameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

struct Route {
    std::vector<Reply> replies;  // used when handler is empty
    // Index of the next reply. It grows up to replies.size() and stays there, which makes the last
    // reply repeat.
    size_t next = 0;
    HttpTestServer::Handler handler;
};

}  // namespace

// Returns the first match in recorded order. A missing header and an empty one both give an empty
// string.
std::string ReceivedRequest::header(const std::string& name) const {
    for (const auto& [k, v] : headers)
        if (sameName(k, name)) return v;
    return {};
}

// Parameter names are compared exactly, unlike header names.
std::string ReceivedRequest::param(const std::string& name) const {
    for (const auto& [k, v] : params)
        if (k == name) return v;
    return {};
}

struct HttpTestServer::Impl {
    Options options;
    std::unique_ptr<httplib::Server> server;
    std::thread listener;
    std::thread watchdog;
    // Set by start() before the threads exist and kept after stop(), so URLs can still be built
    // then.
    int port = 0;

    mutable Mutex mutex;
    // Shared by all waiters: delays, stalls, the watchdog and the waiting methods. A wake-up may
    // be meant for another one, so each checks its own condition again.
    mutable std::condition_variable changed;
    bool stopping GUARDED_BY(mutex) = false;  // delayed replies end; the server is being stopped
    bool running GUARDED_BY(mutex) = false;   // started, and not yet through stop()
    bool stopped GUARDED_BY(mutex) = false;   // the server no longer answers: its listener has returned
    std::map<std::pair<std::string, std::string>, Route> routes GUARDED_BY(mutex);
    HttpTestServer::Handler fallback GUARDED_BY(mutex);
    std::vector<ReceivedRequest> received GUARDED_BY(mutex);

    ReceivedRequest record(const httplib::Request& req) {
        ReceivedRequest r;
        r.method = req.method;
        r.path = req.path;
        r.target = req.target;
        r.body = req.body;
        for (const auto& [k, v] : req.headers) r.headers.emplace_back(k, v);
        for (const auto& [k, v] : req.params) r.params.emplace_back(k, v);
        for (const auto& [k, f] : req.files) r.parts.push_back({f.name, f.filename, f.content_type, f.content});
        // Inflates only when the header says gzip and the body still begins with the gzip
        // signature, so a body that is already plain is left alone. If decompression fails, the
        // bytes stay as they came.
        if (sameName(req.get_header_value("Content-Encoding"), "gzip") && r.body.size() >= 2 &&
            static_cast<unsigned char>(r.body[0]) == 0x1f && static_cast<unsigned char>(r.body[1]) == 0x8b) {
            if (auto inflated = gzip::decompress(r.body)) r.body = std::move(*inflated);
        }
        return r;
    }

    // Looks for a route under the exact method, then under "*", then takes the fallback, and
    // answers 404 if there is none. Only the choice is made under the lock.
    Reply replyFor(const ReceivedRequest& r) {
        HttpTestServer::Handler handler;
        Reply reply;
        bool found = false;
        {
            MutexLock lock(mutex);
            for (const auto& method : {r.method, std::string("*")}) {
                auto it = routes.find({method, r.path});
                if (it == routes.end()) continue;
                Route& route = it->second;
                if (route.handler) {
                    handler = route.handler;
                } else {
                    // With two replies, next runs 0, 1, 2 and the index min(next, 1) gives the
                    // first, the second, then the second for good.
                    reply = route.replies[std::min(route.next, route.replies.size() - 1)];
                    if (route.next < route.replies.size()) ++route.next;
                }
                found = true;
                break;
            }
            if (!found && fallback) {
                handler = fallback;
                found = true;
            }
        }
        // Called on a copy after the lock is released, so a handler may itself call on() or
        // requests(). Handlers for parallel requests can run at the same time.
        if (handler) return handler(r);
        if (!found) {
            reply.status = 404;
            reply.body = "not found";
        }
        return reply;
    }

    // Waits out a scripted delay; returns false when the server stopped meanwhile.
    bool delay(platform::Duration span) {
        if (span <= platform::Duration::zero()) return true;
        const auto deadline = std::chrono::steady_clock::now() + span;
        MutexLock lock(mutex);
        // Ends on stopping or when the deadline passes; other notifications just cause another
        // round.
        while (!stopping && lock.waitUntil(changed, deadline)) {}
        return !stopping;
    }

    void handle(const httplib::Request& req, httplib::Response& res) {
        ReceivedRequest r = record(req);
        {
            MutexLock lock(mutex);
            // Recorded before the reply is chosen or delayed, so waitForRequests() can return
            // while the client is still waiting.
            received.push_back(r);
        }
        changed.notify_all();
        Reply reply = replyFor(r);
        // stop() cuts a delay short, and the request then gets a 503 so that its thread can
        // finish.
        if (!delay(reply.delay)) {
            res.status = 503;
            return;
        }
        // The server itself answers a Range request when the status is left open.
        res.status = reply.ranges && reply.status == 200 ? -1 : reply.status;
        // Otherwise the reply is sent as scripted: the library must not cut it to the
        // requested range a second time.
        if (!reply.ranges) const_cast<httplib::Request&>(req).ranges.clear();
        for (const auto& [k, v] : reply.headers) res.set_header(k.c_str(), v.c_str());
        // The first matching mode wins: stall, close-delimited, chunked, drop after some bytes,
        // drop, gzip, plain. A stalled or chunked reply is therefore sent uncompressed even if
        // gzip is set.
        if (reply.stallAfter) {
            // The provider runs after this function has returned, so it shares ownership of the
            // body instead of referring to the local reply. The modes below do the same.
            auto body = std::make_shared<std::string>(reply.body);
            const size_t limit = std::min(*reply.stallAfter, body->size());
            // Announces the full length but goes quiet at the limit: with a body of 10 and
            // stallAfter 4 the client gets 4 bytes and then waits.
            res.set_content_provider(body->size(), reply.contentType.c_str(),
                                     [this, body, limit](size_t offset, size_t length, httplib::DataSink& sink) {
                                         if (offset < limit) {
                                             sink.write(body->data() + offset, std::min(length, limit - offset));
                                             return true;
                                         }
                                         // There is no deadline here. stop() and the watchdog set
                                         // stopping and notify, which frees this thread; otherwise
                                         // joining the listener would wait on it.
                                         platform::MutexLock lock(mutex);
                                         while (!stopping) lock.wait(changed);
                                         return false;
                                     });
            return;
        }
        if (reply.closeDelimited) {
            auto body = std::make_shared<std::string>(reply.body);
            // dropAfter also works in this mode, but as no length is announced, the client sees
            // just a shorter body.
            const size_t limit = std::min(reply.dropAfter.value_or(body->size()), body->size());
            res.set_header("Connection", "close");
            // At the end the provider fails: only then does the library close the
            // connection at once, which is what ends the body.
            res.set_content_provider(reply.contentType.c_str(), [body, limit](size_t offset, httplib::DataSink& sink) {
                if (offset >= limit) return false;
                // At most 1000 bytes per call: a body of 2500 goes out as 1000, 1000 and 500, and
                // the call at offset 2500 ends it.
                sink.write(body->data() + offset, std::min<size_t>(1000, limit - offset));
                return true;
            });
            return;
        }
        if (reply.chunked) {
            auto body = std::make_shared<std::string>(reply.body);
            res.set_chunked_content_provider(reply.contentType.c_str(), [body](size_t offset, httplib::DataSink& sink) {
                if (offset >= body->size()) {
                    // done() writes the closing chunk, so the client sees a proper end, unlike the
                    // modes that end by returning false.
                    sink.done();
                    return true;
                }
                sink.write(body->data() + offset, std::min<size_t>(1000, body->size() - offset));
                return true;
            });
            return;
        }
        if (reply.dropAfter) {
            // Promise the whole body, send a part of it, then break the connection.
            auto body = std::make_shared<std::string>(reply.body);
            const size_t limit = std::min(*reply.dropAfter, body->size());
            res.set_content_provider(body->size(), reply.contentType.c_str(),
                                     [body, limit](size_t offset, size_t length, httplib::DataSink& sink) {
                                         if (offset >= limit) return false;
                                         sink.write(body->data() + offset, std::min(length, limit - offset));
                                         return true;
                                     });
            return;
        }
        // An empty body still promises 1024 bytes, because a promise of zero would be a complete
        // reply.
        if (reply.drop) {
            // Promise a body, then break the connection without sending it.
            size_t length = reply.body.empty() ? 1024 : reply.body.size();
            res.set_content_provider(length, reply.contentType.c_str(),
                                     [](size_t, size_t, httplib::DataSink&) { return false; });
            return;
        }
        if (reply.gzip) {
            // Through a provider, so that the server does not compress it a second time.
            auto body = std::make_shared<std::string>(gzip::compress(reply.body));
            res.set_header("Content-Encoding", "gzip");
            // The announced length is that of the compressed bytes, which is why the whole body is
            // compressed beforehand.
            res.set_content_provider(body->size(), reply.contentType.c_str(),
                                     [body](size_t offset, size_t length, httplib::DataSink& sink) {
                                         sink.write(body->data() + offset, length);
                                         return true;
                                     });
            return;
        }
        res.set_content(reply.body, reply.contentType.c_str());
    }
};

HttpTestServer::HttpTestServer() : HttpTestServer(Options{}) {}

HttpTestServer::HttpTestServer(Options options) : impl_(std::make_unique<Impl>()) {
    impl_->options = options;
    if (options.https) {
        const auto& ca = TestCertificateAuthority::instance();
        impl_->server = std::make_unique<httplib::SSLServer>(ca.serverCertificate(), ca.serverKey());
    } else {
        impl_->server = std::make_unique<httplib::Server>();
    }
    auto& s = *impl_->server;
    // Timeouts in seconds, kept short so that an idle or silent client does not hold its thread,
    // and with it stop(), for long.
    s.set_keep_alive_timeout(1);
    s.set_read_timeout(5);
    s.set_write_timeout(5);
    // The raw pointer holds because the destructor calls stop(), which joins the listener before
    // Impl goes away.
    auto h = [impl = impl_.get()](const httplib::Request& req, httplib::Response& res) { impl->handle(req, res); };
    // The patterns match every path, so routing is left to replyFor(). httplib sends HEAD here
    // too, but its method stays "HEAD", so a route for "GET" does not match it.
    s.Get(".*", h);
    s.Post(".*", h);
    s.Put(".*", h);
    s.Patch(".*", h);
    s.Delete(".*", h);
    s.Options(".*", h);
}

HttpTestServer::~HttpTestServer() { stop(); }

// A sequence of one, so the same reply is given to every request until the route is replaced.
void HttpTestServer::on(const std::string& method, const std::string& path, Reply reply) {
    onSequence(method, path, {std::move(reply)});
}

void HttpTestServer::onSequence(const std::string& method, const std::string& path, std::vector<Reply> replies) {
    // replyFor() indexes replies.size() - 1, so the list must not be empty; a default Reply stands
    // in.
    if (replies.empty()) replies.push_back(Reply{});
    MutexLock lock(impl_->mutex);
    // Replaces the earlier route for this method and path, and starts the sequence from its first
    // reply.
    impl_->routes[{method, path}] = Route{std::move(replies), 0, nullptr};
}

void HttpTestServer::onHandler(const std::string& method, const std::string& path, Handler handler) {
    MutexLock lock(impl_->mutex);
    impl_->routes[{method, path}] = Route{{}, 0, std::move(handler)};
}

// Used only for requests that match no route, whatever their method or path.
void HttpTestServer::onAny(Handler handler) {
    MutexLock lock(impl_->mutex);
    impl_->fallback = std::move(handler);
}

void HttpTestServer::serveFile(const std::string& path, ServedFile file) {
    if (file.etag.empty()) {
        // FNV-1a of the content: a changed file gets another tag.
        uint64_t h = 1469598103934665603ull;
        for (unsigned char c : file.content) h = (h ^ c) * 1099511628211ull;
        char text[24];
        std::snprintf(text, sizeof text, "\"%016llx\"", static_cast<unsigned long long>(h));
        file.etag = text;
    }
    // Shared and const, so parallel requests read one copy without a lock. A request in progress
    // keeps its file even if the path is served anew meanwhile.
    auto served = std::make_shared<const ServedFile>(std::move(file));
    onHandler("GET", path, [served](const ReceivedRequest& r) { return replyForFile(*served, r); });
}

// Answers 206 for a usable range, 416 for one outside the file, and otherwise the whole file with
// 200. Only a single range with a start is understood.
Reply HttpTestServer::replyForFile(const ServedFile& file, const ReceivedRequest& request) {
    Reply reply(200, file.content);
    reply.contentType = file.contentType;
    reply.dropAfter = file.dropAfter;
    reply.stallAfter = file.stallAfter;
    reply.headers = {{"ETag", file.etag}, {"Last-Modified", file.lastModified}, {"Accept-Ranges", "bytes"}};
    const std::string range = request.header("Range");
    const std::string ifRange = request.header("If-Range");
    if (file.ignoreRange || range.rfind("bytes=", 0) != 0) return reply;
    // If-Range must equal the tag or the date text exactly; dates are not compared as times. On a
    // mismatch the client gets the whole file, since its earlier part may belong to other content.
    if (!ifRange.empty() && ifRange != file.etag && ifRange != file.lastModified) return reply;
    const size_t size = file.content.size();
    char* end = nullptr;
    const unsigned long long first = std::strtoull(range.c_str() + 6, &end, 10);
    // Without a number followed by a dash the range is ignored. This covers "bytes=-5" too:
    // strtoull takes -5 as the number, so no dash is left after it.
    if (end == range.c_str() + 6 || *end != '-') return reply;
    unsigned long long last = size ? size - 1 : 0;
    // last is inclusive and capped at the file's end: for 10 bytes, "2-3" gives 3 and "2-50" gives
    // 9.
    if (end[1] != '\0') last = std::min<unsigned long long>(last, std::strtoull(end + 1, nullptr, 10));
    // For 10 bytes, "10-" starts past the end and "5-3" runs backwards; both are refused. An empty
    // file refuses every start.
    if (first >= size || last < first) {
        Reply refused(416, "");
        refused.headers = {{"Content-Range", "bytes */" + std::to_string(size)}, {"ETag", file.etag}};
        return refused;
    }
    reply.status = 206;
    // Both ends are included, so 2 to 3 is 2 bytes. dropAfter and stallAfter then count from the
    // start of this part, not of the file.
    reply.body = file.content.substr(first, last - first + 1);
    reply.headers.emplace_back(
        "Content-Range", "bytes " + std::to_string(first) + "-" + std::to_string(last) + "/" + std::to_string(size));
    return reply;
}

void HttpTestServer::serveFile(const std::string& path, std::string content, std::string contentType) {
    ServedFile file(std::move(content));
    file.contentType = std::move(contentType);
    serveFile(path, std::move(file));
}

// Returns once the server is listening or the wait for it has run out. Calling it again while
// running does nothing, and after stop() it returns false because stopping is not reset.
bool HttpTestServer::start() {
    Impl& d = *impl_;
    {
        MutexLock lock(d.mutex);
        if (d.running) return true;
        if (d.stopping) return false;
    }
    // Lets the system choose a free port, so several servers can run side by side. The port is
    // known before the listener thread starts.
    d.port = d.server->bind_to_any_port("127.0.0.1");
    if (d.port <= 0) return false;
    {
        MutexLock lock(d.mutex);
        d.running = true;
    }
    d.listener = std::thread([&d] {
        d.server->listen_after_bind();
        // Only now is the socket closed and every connection handled.
        {
            MutexLock lock(d.mutex);
            d.stopped = true;
        }
        d.changed.notify_all();
    });
    // The server ignores stop() until it is listening, so wait for that (bounded).
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!d.server->is_running() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    // Keeps a forgotten server from outliving options.lifetime. It ends the same way on stop(), so
    // there is one path that wakes waiting replies and then stops the server.
    d.watchdog = std::thread([&d] {
        const auto deadline = std::chrono::steady_clock::now() + d.options.lifetime;
        MutexLock lock(d.mutex);
        while (!d.stopping && lock.waitUntil(d.changed, deadline)) {}
        d.stopping = true;
        // Released before notifying and stopping, because the replies being woken need the mutex
        // to see stopping and finish.
        lock.unlock();
        d.changed.notify_all();
        d.server->stop();
    });
    return true;
}

// Can be called repeatedly or without start(), since both joins check first. It must not be called
// from a handler: the listener waits for that handler, and stop() waits for the listener.
void HttpTestServer::stop() {
    Impl& d = *impl_;
    {
        MutexLock lock(d.mutex);
        // Set before the joins, because the watchdog and any delayed or stalled replies wait for
        // it.
        d.stopping = true;
    }
    d.changed.notify_all();
    if (d.watchdog.joinable()) d.watchdog.join();
    d.server->stop();
    if (d.listener.joinable()) d.listener.join();
    MutexLock lock(d.mutex);
    // Cleared last, when the listener has been joined and no request is being handled.
    d.running = false;
}

// Also turns false when the watchdog has ended the server, without a call to stop().
bool HttpTestServer::isRunning() const {
    MutexLock lock(impl_->mutex);
    return impl_->running && !impl_->stopped;
}

bool HttpTestServer::waitUntilStopped(platform::Duration timeout) const {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    MutexLock lock(impl_->mutex);
    // A server that was never started counts as stopped, so the wait ends at once. On a timeout
    // the result below is false.
    while (impl_->running && !impl_->stopped && lock.waitUntil(impl_->changed, deadline)) {}
    return !impl_->running || impl_->stopped;
}

int HttpTestServer::port() const { return impl_->port; }

// Contains the port, so it is of use only after start(); before that the port is 0.
std::string HttpTestServer::baseUrl() const {
    return std::string(impl_->options.https ? "https" : "http") + "://127.0.0.1:" + std::to_string(impl_->port);
}

std::string HttpTestServer::url(const std::string& pathAndQuery) const { return baseUrl() + pathAndQuery; }

// Returns a copy, as server threads may be adding to the list while the caller reads.
std::vector<ReceivedRequest> HttpTestServer::requests() const {
    MutexLock lock(impl_->mutex);
    return impl_->received;
}

std::size_t HttpTestServer::requestCount() const {
    MutexLock lock(impl_->mutex);
    return impl_->received.size();
}

// n is the total since the server was created, not the number of new requests, so it returns at
// once if that many have already come. False means the timeout passed first.
bool HttpTestServer::waitForRequests(std::size_t n, platform::Duration timeout) const {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    MutexLock lock(impl_->mutex);
    while (impl_->received.size() < n && lock.waitUntil(impl_->changed, deadline)) {}
    return impl_->received.size() >= n;
}

}  // namespace platform::testserver
