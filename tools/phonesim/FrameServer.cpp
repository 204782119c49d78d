#include "tools/phonesim/FrameServer.h"

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <mutex>
#include <random>

#include "platform/dispatch/Queue.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/Image.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Screen.h"

namespace phonesim {

namespace {

std::string randomToken() {
    std::random_device random;
    std::string out;
    char buf[9];
    for (int i = 0; i < 4; ++i) {
        std::snprintf(buf, sizeof buf, "%08x", static_cast<unsigned>(random()));
        out += buf;
    }
    return out;
}

// Equal without leaving the position of the first difference in the time taken.
bool sameToken(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    for (size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

// Runs `task` on the main thread and waits for it (bounded); false when it did not run
// in time or the server is stopping. The task writes only to what it owns.
bool onMain(const std::shared_ptr<std::atomic<bool>>& stopping, std::function<void()> task) {
    struct State {
        std::mutex mutex;
        std::condition_variable done;
        bool finished = false;
    };
    auto state = std::make_shared<State>();
    platform::runOnMain([state, stopping, task = std::move(task)] {
        if (!stopping->load()) task();
        std::lock_guard<std::mutex> lock(state->mutex);
        state->finished = true;
        state->done.notify_all();
    });
    // Checked in slices so that a stopping server is not held up by a main thread that
    // no longer serves its loop.
    std::unique_lock<std::mutex> lock(state->mutex);
    for (int slice = 0; slice < 400 && !state->finished && !stopping->load(); ++slice)
        state->done.wait_for(lock, std::chrono::milliseconds(50));
    return state->finished && !stopping->load();
}

const char* kPage = R"PAGE(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Phone</title>
<style>body{background:#333;color:#ddd;font:13px sans-serif;margin:16px}
#screen{display:block;cursor:pointer;user-select:none;-webkit-user-drag:none;box-shadow:0 0 12px #000}</style>
</head><body>
<img id="screen" width="@W@" height="@H@" alt="screen" draggable="false">
<p id="status">taps: 0</p>
<script>
const token = new URLSearchParams(location.search).get("token") || "";
const screen = document.getElementById("screen");
const status = document.getElementById("status");
let frames = 0, touches = 0, down = null;
function next() {
  const img = new Image();
  img.onload = () => { screen.src = img.src; frames++; screen.dataset.frames = frames; setTimeout(next, 100); };
  img.onerror = () => setTimeout(next, 1000);
  img.src = "/frame.png?token=" + token + "&n=" + frames;
}
function point(e) {
  const r = screen.getBoundingClientRect();
  return [(e.clientX - r.left) * @W@ / r.width, (e.clientY - r.top) * @H@ / r.height];
}
function send(path) {
  fetch(path + "&token=" + token, {method: "POST"}).then(() => {
    touches++;
    status.textContent = "taps: " + touches;
  });
}
screen.addEventListener("mousedown", e => { down = point(e); e.preventDefault(); });
screen.addEventListener("mouseup", e => {
  if (!down) return;
  const up = point(e);
  if (Math.hypot(up[0] - down[0], up[1] - down[1]) < 5) send("/tap?x=" + down[0] + "&y=" + down[1]);
  else send("/swipe?x1=" + down[0] + "&y1=" + down[1] + "&x2=" + up[0] + "&y2=" + up[1]);
  down = null;
});
next();
</script></body></html>
)PAGE";

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

bool numberParam(const httplib::Request& req, const char* name, double* out) {
    if (!req.has_param(name)) return false;
    const std::string v = req.get_param_value(name);
    char* end = nullptr;
    *out = std::strtod(v.c_str(), &end);
    return !v.empty() && end == v.c_str() + v.size();
}

}  // namespace

FrameServer::FrameServer() : stopping_(std::make_shared<std::atomic<bool>>(false)) {}

FrameServer::~FrameServer() { stop(); }

std::string FrameServer::address() const { return "http://127.0.0.1:" + std::to_string(port_) + "/?token=" + token_; }

bool FrameServer::start(int port, std::string* error) {
    if (server_) {
        if (error) *error = "the server already runs";
        return false;
    }
    token_ = randomToken();
    stopping_->store(false);
    server_ = std::make_unique<httplib::Server>();
    auto& s = *server_;
    const std::string token = token_;
    s.set_pre_routing_handler([token](const httplib::Request& req, httplib::Response& res) {
        if (!sameToken(req.get_param_value("token"), token)) {
            res.status = 403;
            res.set_content("forbidden\n", "text/plain");
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    auto stopping = stopping_;
    s.Get("/", [stopping](const httplib::Request&, httplib::Response& res) {
        auto size = std::make_shared<platform::Rect>();
        if (!onMain(stopping, [size] { *size = platform::Screen::mainScreen().bounds(); })) {
            res.status = 503;
            return;
        }
        std::string page = replaceAll(kPage, "@W@", std::to_string(static_cast<int>(size->size.width)));
        page = replaceAll(page, "@H@", std::to_string(static_cast<int>(size->size.height)));
        res.set_content(page, "text/html; charset=utf-8");
    });
    s.Get("/frame.png", [stopping](const httplib::Request&, httplib::Response& res) {
        auto png = std::make_shared<std::vector<uint8_t>>();
        bool ran = onMain(stopping, [png] {
            if (auto image = platform::Renderer::renderScreen()) *png = image->pngData();
        });
        if (!ran || png->empty()) {
            res.status = 503;
            return;
        }
        res.set_header("Cache-Control", "no-store");
        res.set_content(std::string(png->begin(), png->end()), "image/png");
    });
    s.Get("/tree", [stopping](const httplib::Request&, httplib::Response& res) {
        auto tree = std::make_shared<std::string>();
        if (!onMain(stopping, [tree] { *tree = platform::EventInjector::viewTree(); })) {
            res.status = 503;
            return;
        }
        res.set_content(*tree, "text/plain; charset=utf-8");
    });
    s.Post("/tap", [this, stopping](const httplib::Request& req, httplib::Response& res) {
        double x, y;
        if (!numberParam(req, "x", &x) || !numberParam(req, "y", &y)) {
            res.status = 400;
            return;
        }
        if (!onMain(stopping, [x, y] { platform::EventInjector::tap({x, y}); })) {
            res.status = 503;
            return;
        }
        ++touches_;
        res.set_content("ok\n", "text/plain");
    });
    s.Post("/swipe", [this, stopping](const httplib::Request& req, httplib::Response& res) {
        double x1, y1, x2, y2;
        if (!numberParam(req, "x1", &x1) || !numberParam(req, "y1", &y1) || !numberParam(req, "x2", &x2) ||
            !numberParam(req, "y2", &y2)) {
            res.status = 400;
            return;
        }
        if (!onMain(stopping, [=] { platform::EventInjector::pan({x1, y1}, {x2, y2}, 0.15, 5); })) {
            res.status = 503;
            return;
        }
        ++touches_;
        res.set_content("ok\n", "text/plain");
    });

    const char* kHost = "127.0.0.1";
    port_ = port == 0 ? s.bind_to_any_port(kHost) : (s.bind_to_port(kHost, port) ? port : -1);
    if (port_ <= 0) {
        server_.reset();
        port_ = 0;
        if (error) *error = "cannot listen on 127.0.0.1" + (port ? ":" + std::to_string(port) : std::string());
        return false;
    }
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // A stop before the server runs would not reach it: start() answers once it runs.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!server_->is_running() && std::chrono::steady_clock::now() < limit) std::this_thread::yield();
    if (!server_->is_running()) {
        stop();
        if (error) *error = "the server did not start";
        return false;
    }
    return true;
}

void FrameServer::stop() {
    if (!server_) return;
    stopping_->store(true);
    server_->stop();
    if (thread_.joinable()) thread_.join();
    server_.reset();
}

}  // namespace phonesim
