#pragma once
// A scripted HTTP or HTTPS server on 127.0.0.1 for tests. It answers with scripted
// replies (after an optional delay, gzip-compressed, or by dropping the connection),
// serves files with Range and If-Range requests, records every request it receives, and
// stops by itself when its lifetime ends.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/dispatch/Duration.h"

namespace platform::testserver {

struct Reply {
    Reply() = default;
    Reply(int status, std::string body) : status(status), body(std::move(body)) {}

    int status = 200;
    std::string body;
    std::string contentType = "text/plain";
    std::vector<std::pair<std::string, std::string>> headers;
    // How long to wait before answering; cut short when the server stops.
    platform::Duration delay{0};
    // Send the body gzip-compressed with "Content-Encoding: gzip".
    bool gzip = false;
    // Close the connection after the header without sending the promised body.
    bool drop = false;
    // Close the connection after this many bytes of the body.
    std::optional<std::size_t> dropAfter;
    // Send this many bytes of the body, then nothing more until the server stops.
    std::optional<std::size_t> stallAfter;
    // Send the body in chunks, without Content-Length.
    bool chunked = false;
    // Send the body without Content-Length or chunks, its end marked only by closing the
    // connection; with dropAfter the connection closes after that many bytes, which the
    // client cannot tell from the end.
    bool closeDelimited = false;
    // Answer Range requests with the part asked for (206) or 416.
    bool ranges = false;
};

// A file served with validators: "ETag" and "Last-Modified" on every answer; a Range
// request ("bytes=N-" or "bytes=N-M") gets 206 with Content-Range, or 416 outside the
// file; an "If-Range" that matches neither validator gets the whole file (200).
struct ServedFile {
    ServedFile() = default;
    explicit ServedFile(std::string content) : content(std::move(content)) {}

    std::string content;
    std::string contentType = "application/octet-stream";
    // Empty: made from the content.
    std::string etag;
    std::string lastModified = "Wed, 21 Oct 2015 07:28:00 GMT";
    // Answer every request with the whole file (200), as a server without ranges does.
    bool ignoreRange = false;
    // Close the connection after this many bytes of the body.
    std::optional<std::size_t> dropAfter;
    // Send this many bytes of the body, then nothing more until the server stops.
    std::optional<std::size_t> stallAfter;
};

struct ReceivedPart {
    std::string name;
    std::string fileName;
    std::string contentType;
    std::string data;
};

struct ReceivedRequest {
    std::string method;
    std::string path;    // without the query
    std::string target;  // as on the request line (with the query; absolute through a proxy)
    std::string body;    // inflated when it came with "Content-Encoding: gzip"
    std::vector<std::pair<std::string, std::string>> headers;
    std::vector<std::pair<std::string, std::string>> params;  // query and form fields
    std::vector<ReceivedPart> parts;                          // multipart/form-data parts

    // First value of a header (name compared without case), "" when absent.
    std::string header(const std::string& name) const;
    std::string param(const std::string& name) const;
};

class HttpTestServer {
public:
    struct Options {
        bool https = false;
        // The server stops by itself after this long.
        platform::Duration lifetime{120};
    };
    using Handler = std::function<Reply(const ReceivedRequest&)>;

    HttpTestServer();
    explicit HttpTestServer(Options options);
    ~HttpTestServer();
    HttpTestServer(const HttpTestServer&) = delete;
    HttpTestServer& operator=(const HttpTestServer&) = delete;

    // Routes: an exact path, any method given ("GET", "POST", "*" for all). Later routes
    // of the same method and path replace earlier ones. Unrouted requests get 404.
    void on(const std::string& method, const std::string& path, Reply reply);
    // The replies in turn, the last one repeated.
    void onSequence(const std::string& method, const std::string& path, std::vector<Reply> replies);
    void onHandler(const std::string& method, const std::string& path, Handler handler);
    // Every request that no route takes, absolute proxy targets included.
    void onAny(Handler handler);
    // A file served with Range support (206 with Content-Range, 416 outside it), ETag and
    // Last-Modified.
    void serveFile(const std::string& path, std::string content, std::string contentType = "application/octet-stream");
    // The same with validators and scripted faults (see ServedFile); a later call for the
    // same path replaces the file (a changed file gets a new ETag).
    void serveFile(const std::string& path, ServedFile file);
    // The reply ServedFile rules give to one request.
    static Reply replyForFile(const ServedFile& file, const ReceivedRequest& request);

    // Binds 127.0.0.1 on a free port and starts serving; false when that fails.
    [[nodiscard]] bool start();
    // Stops serving, ends delayed replies at once and waits for the server thread.
    void stop();
    bool isRunning() const;
    // Waits (bounded) until the server has stopped, by stop() or at the end of its lifetime.
    bool waitUntilStopped(platform::Duration timeout) const;

    int port() const;
    // "http://127.0.0.1:<port>" or "https://..."
    std::string baseUrl() const;
    std::string url(const std::string& pathAndQuery) const;

    std::vector<ReceivedRequest> requests() const;
    std::size_t requestCount() const;
    // Waits (bounded) until at least n requests have arrived.
    bool waitForRequests(std::size_t n, platform::Duration timeout = platform::Duration(10)) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform::testserver
