#include "tools/phonesim/FrameServer.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <map>
#include <random>
#include <thread>

#include "platform/base/HookSlot.h"
#include "platform/base/JsonEscape.h"
#include "platform/base/Mutex.h"
#include "platform/dispatch/Queue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/Image.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Screen.h"
#include "tools/phonesim/CommandInterpreter.h"
#include "tools/phonesim/FramePng.h"
#include "tools/phonesim/GatedHttpServer.h"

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
        platform::Mutex mutex;
        std::condition_variable done;
        bool finished GUARDED_BY(mutex) = false;
    };
    auto state = std::make_shared<State>();
    platform::runOnMain([state, stopping, task = std::move(task)] {
        if (!stopping->load()) task();
        platform::MutexLock lock(state->mutex);
        state->finished = true;
        state->done.notify_all();
    });
    // Checked in slices so that a stopping server is not held up by a main thread that
    // no longer serves its loop.
    platform::MutexLock lock(state->mutex);
    for (int slice = 0; slice < 400 && !state->finished && !stopping->load(); ++slice)
        lock.waitFor(state->done, std::chrono::milliseconds(50));
    return state->finished && !stopping->load();
}

// Key batches of each page are applied in the order the page numbered them, so that the page
// sends a batch without waiting for the answer to the one before. A batch is taken (queued for
// the main thread) once the one before it was; it is applied there in that order.
class KeyOrder {
public:
    // Waits (boundedly) for the batch's turn to be taken. A batch whose turn does not come in
    // time (the one before it was lost) takes it.
    void awaitTurn(const std::string& page, uint64_t seq, const std::atomic<bool>& stopping) {
        std::vector<std::function<void()>> wake;
        {
            platform::MutexLock lock(mutex_);
            Page& p = pageLocked(page);
            p.newest = std::max(p.newest, seq);
            for (const auto& [id, w] : wakeOnNewer_) wake.push_back(w);
        }
        for (const auto& w : wake) w();
        platform::MutexLock lock(mutex_);
        Page& p = pageLocked(page);
        turn_.notify_all();
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (p.next < seq && !stopping.load() && std::chrono::steady_clock::now() < limit)
            lock.waitFor(turn_, std::chrono::milliseconds(50));
    }
    void taken(const std::string& page, uint64_t seq) {
        platform::MutexLock lock(mutex_);
        Page& p = pageLocked(page);
        p.next = std::max(p.next, seq + 1);
        turn_.notify_all();
    }
    // Main thread, once the batch's keys are in.
    void applied(const std::string& page, uint64_t seq) {
        platform::MutexLock lock(mutex_);
        Page& p = pageLocked(page);
        p.applied = std::max(p.applied, seq);
        turn_.notify_all();
    }
    // Waits (boundedly, as for a turn) until batch `seq` of the page or a later one is applied;
    // the newest batch applied.
    uint64_t awaitApplied(const std::string& page, uint64_t seq, const std::atomic<bool>& stopping) {
        platform::MutexLock lock(mutex_);
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (pageLocked(page).applied < seq && !stopping.load() && std::chrono::steady_clock::now() < limit)
            lock.waitFor(turn_, std::chrono::milliseconds(50));
        return pageLocked(page).applied;
    }
    // The newest batch of the page that has arrived.
    uint64_t newest(const std::string& page) {
        platform::MutexLock lock(mutex_);
        return pageLocked(page).newest;
    }
    // `wake` is called (on a serving thread, with no lock of this held) each time a batch
    // arrives, until forgotten: what waits for one batch's answer learns it was overtaken.
    uint64_t wakeOnNewer(std::function<void()> wake) {
        platform::MutexLock lock(mutex_);
        wakeOnNewer_.emplace(++wakes_, std::move(wake));
        return wakes_;
    }
    void forget(uint64_t wake) {
        platform::MutexLock lock(mutex_);
        wakeOnNewer_.erase(wake);
    }

private:
    struct Page {
        uint64_t next = 1, newest = 0, applied = 0, used = 0;
    };
    Page& pageLocked(const std::string& page) REQUIRES(mutex_) {
        // A reloaded page is a new one: the least recently used of too many is forgotten.
        if (!pages_.count(page) && pages_.size() >= 16)
            pages_.erase(std::min_element(pages_.begin(), pages_.end(),
                                          [](const auto& a, const auto& b) { return a.second.used < b.second.used; }));
        Page& p = pages_[page];
        p.used = ++uses_;
        return p;
    }
    platform::Mutex mutex_;
    std::condition_variable turn_;
    std::map<std::string, Page> pages_ GUARDED_BY(mutex_);
    uint64_t uses_ GUARDED_BY(mutex_) = 0;
    std::map<uint64_t, std::function<void()>> wakeOnNewer_ GUARDED_BY(mutex_);
    uint64_t wakes_ GUARDED_BY(mutex_) = 0;
};

// How long a frame waits for what typed keys set off (the dial pad's search of them)
// before it is drawn all the same.
constexpr auto kSettleLimit = std::chrono::milliseconds(100);
// How long a frame for typed keys starts over for newer keys before it is sent as it is.
constexpr auto kRedrawLimit = std::chrono::milliseconds(500);

// Draws the screen on the main thread, so that the phone goes on meanwhile while the caller
// sends it. With `settle`, the frame waits (at most kSettleLimit) until what typed keys set off
// has been answered, and is drawn one turn after that answer, after what the answer queued;
// `superseded` answering true meanwhile drops it (newer keys bring a newer frame). False when
// the main thread did not run it; `image` is null when nothing was drawn.
bool drawFrame(const std::shared_ptr<std::atomic<bool>>& stopping, bool settle, std::function<bool()> superseded,
               KeyOrder* order, std::shared_ptr<platform::Image>* image) {
    struct State {
        platform::Mutex mutex;
        std::condition_variable done;
        bool finished GUARDED_BY(mutex) = false;
        std::shared_ptr<platform::Image> image GUARDED_BY(mutex);
        // Main thread only.
        bool drawn = false;
        platform::NotificationCenter::Token observer = 0;
    };
    auto state = std::make_shared<State>();
    // Once only, whichever comes first: the answer, or the limit.
    auto draw = [state, stopping, superseded] {
        if (state->drawn) return;
        state->drawn = true;
        if (state->observer) platform::NotificationCenter::defaultCenter().removeObserverToken(state->observer);
        std::shared_ptr<platform::Image> drawn;
        if (!stopping->load() && !(superseded && superseded())) drawn = platform::Renderer::renderScreen();
        platform::MutexLock lock(state->mutex);
        state->image = std::move(drawn);
        state->finished = true;
        state->done.notify_all();
    };
    if (!settle) {
        platform::runOnMain(draw);
    } else {
        platform::runOnMain([state, draw] {
            if (state->drawn) return;
            if (CommandInterpreter::keysAnswered())
                platform::runOnMain(draw);
            else
                state->observer = CommandInterpreter::whenKeysAnswered([draw] { platform::runOnMain(draw); });
        });
    }
    if (settle) {
        // Newer keys end the wait at once: their frame replaces this one.
        const uint64_t wake = order ? order->wakeOnNewer([state] {
            platform::MutexLock lock(state->mutex);
            state->done.notify_all();
        })
                                    : 0;
        const auto limit = std::chrono::steady_clock::now() + kSettleLimit;
        bool finished = false;
        {
            platform::MutexLock lock(state->mutex);
            while (!(finished = state->finished) && !stopping->load() && !(superseded && superseded()) &&
                   std::chrono::steady_clock::now() < limit)
                lock.waitUntil(state->done, std::min(limit, std::chrono::steady_clock::now() + kSettleLimit / 2));
        }
        if (order) order->forget(wake);
        // Drawn now unless overtaken, where this only ends the wait for the answer.
        if (!finished) platform::runOnMain(draw);
        if (superseded && superseded()) {
            *image = nullptr;
            return true;
        }
    }
    platform::MutexLock lock(state->mutex);
    // Checked in slices so that a stopping server is not held up by a main thread that no
    // longer serves its loop.
    for (int slice = 0; slice < 400 && !state->finished && !stopping->load(); ++slice)
        lock.waitFor(state->done, std::chrono::milliseconds(50));
    if (!state->finished || stopping->load()) return false;
    // A frame overtaken while it was drawn is not worth sending.
    *image = superseded && superseded() ? nullptr : state->image;
    return true;
}

const char* kPage = R"PAGE(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Phone</title>
<style>body{background:#333;color:#ddd;font:13px sans-serif;margin:16px}
#screen{display:block;cursor:pointer;user-select:none;-webkit-user-drag:none;box-shadow:0 0 12px #000}
#box{width:360px}#answer{white-space:pre-wrap;font:12px monospace;max-width:600px}</style>
</head><body>
<img id="screen" width="@W@" height="@H@" alt="screen" draggable="false">
<p id="status">taps: 0</p>
<form id="commands"><input id="box" placeholder="a command, e.g. call connect (help lists them)">
<button>run</button></form>
<p>Click: tap; hold 0.5 s: long press; drag: swipe; wheel: pinch; keys typed over the screen go to the phone.</p>
<div id="answer"></div>
<script>
const token = new URLSearchParams(location.search).get("token") || "";
const screen = document.getElementById("screen");
const status = document.getElementById("status");
let frames = 0, touches = 0, down = null;
// One frame is asked for at a time, every 100 ms. While a touch or a command is on its way
// none is asked for: a frame is drawn on the phone's main thread, so the input would wait
// behind it; once it is answered a frame is asked for at once. After typed keys the frame is
// asked for at once too, after their batch: the phone sends it once they are applied.
let asked = 0, showing = 0, inputs = 0, timer = 0, framing = false, fresh = false, shownUrl = "";
// The figures of the last keys: typed, sent (after waiting waitMs with nothing of theirs on
// the way), their frame asked for (askWaitMs after both the keys were sent and the frame
// before it came) and shown.
const shown = window.shown = {lastKeyAt: 0, sentAt: 0, waitMs: 0, askedAt: 0, askWaitMs: 0, frameAt: 0, doneAt: 0};
let keys = [], keysQueued = false, keySeq = 0, shownSeq = 0, framedAt = 0;
const pageId = Array.from(crypto.getRandomValues(new Uint8Array(8)), b => b.toString(16).padStart(2, "0")).join("");
// Shows frame n from the blob unless a newer one shows already; true once it loaded.
function show(blob, n) {
  const src = URL.createObjectURL(blob);
  return new Promise(resolve => {
    const img = new Image();
    img.onload = () => {
      if (n > showing) {
        showing = n;
        screen.src = img.src; frames++; screen.dataset.frames = frames;
        if (shownUrl) URL.revokeObjectURL(shownUrl);
        shownUrl = src;
      } else URL.revokeObjectURL(src);
      resolve(true);
    };
    img.onerror = () => { URL.revokeObjectURL(src); resolve(false); };
    img.src = src;
  });
}
function next() {
  clearTimeout(timer);
  if (framing || inputs > 0) return;
  framing = true;
  fresh = false;
  const n = ++asked, at = performance.now(), after = keySeq, since = framedAt;
  let seq = 0;
  fetch("/frame.png?token=" + token + (after ? "&page=" + pageId + "&after=" + after : ""), {cache: "no-store"})
    .then(r => {
      if (!r.ok) return false;
      seq = Number(r.headers.get("X-Keys-Seq")) || 0;
      return r.blob().then(b => show(b, n));
    })
    .catch(() => false)
    .then(ok => {
      framing = false;
      framedAt = performance.now();
      if (ok && seq > shownSeq) shownSeq = seq;
      // The frame that shows the last keys typed.
      if (ok && shown.lastKeyAt && !shown.frameAt && !keysQueued && seq === keySeq) {
        shown.frameAt = framedAt; shown.askedAt = at; shown.askWaitMs = at - Math.max(shown.sentAt, since);
      }
      if (ok && (fresh || shownSeq < keySeq)) next();
      else if (inputs === 0) timer = setTimeout(next, ok ? 100 : 1000);
    });
}
const box = document.getElementById("box");
const answer = document.getElementById("answer");
function command(line) {
  return fetch("/command?token=" + token, {method: "POST", body: line, headers: {"Content-Type": "text/plain"}})
    .then(r => r.json());
}
// Input reaches the phone in the order it was made: a touch or a command waits for the input
// before it to be answered.
let pending = Promise.resolve(), keysLast = false;
function inputDone() {
  shown.doneAt = performance.now();
  if (--inputs > 0) return;
  fresh = true;
  next();
}
function inOrder(step) {
  inputs++;
  keysLast = false;
  pending = pending.then(step).catch(() => {}).then(inputDone);
  return pending;
}
document.getElementById("commands").addEventListener("submit", e => {
  e.preventDefault();
  const line = box.value;
  inOrder(() => command(line).then(a => { answer.textContent = "> " + line + "\n" + (a.ok ? a.text : "error: " + a.text); }));
});
// Keys go in numbered batches, which the phone applies in the order of their numbers: after
// keys, a batch goes at once, without waiting for the answers to those before it; after
// other input, once that is answered. Keys typed until their batch goes go together. The
// phone answers a batch once it is queued, and the frame after it is asked for at once.
function sendKeys() {
  const batch = keys.join("\n");
  keys = [];
  keysQueued = false;
  shown.sentAt = performance.now();
  shown.waitMs = shown.sentAt - Math.max(shown.lastKeyAt, shown.doneAt);
  const seq = ++keySeq;
  const sent = fetch("/keys?token=" + token + "&page=" + pageId + "&seq=" + seq,
                     {method: "POST", body: batch, headers: {"Content-Type": "text/plain"}});
  next();
  return sent;
}
document.addEventListener("keydown", e => {
  if (e.target === box || e.ctrlKey || e.metaKey || e.altKey) return;
  if (e.key !== "Backspace" && e.key !== "Enter" && e.key.length !== 1) return;
  e.preventDefault();
  keys.push(e.key);
  shown.lastKeyAt = performance.now();
  shown.frameAt = 0;
  if (keysQueued) return;
  keysQueued = true;
  const answered = (keysLast ? Promise.resolve() : pending).then(sendKeys).catch(() => {});
  pending = Promise.all([pending, answered]);
  keysLast = true;
});
function point(e) {
  const r = screen.getBoundingClientRect();
  return [(e.clientX - r.left) * @W@ / r.width, (e.clientY - r.top) * @H@ / r.height];
}
function send(path) {
  inOrder(() => fetch(path + "&token=" + token, {method: "POST"}).then(() => {
    touches++;
    status.textContent = "taps: " + touches;
  }));
}
let downAt = 0;
screen.addEventListener("mousedown", e => { down = point(e); downAt = performance.now(); e.preventDefault(); });
screen.addEventListener("mouseup", e => {
  if (!down) return;
  const up = point(e);
  const held = (performance.now() - downAt) / 1000;
  if (Math.hypot(up[0] - down[0], up[1] - down[1]) >= 5)
    send("/swipe?x1=" + down[0] + "&y1=" + down[1] + "&x2=" + up[0] + "&y2=" + up[1]);
  else if (held >= 0.5) send("/longpress?x=" + down[0] + "&y=" + down[1] + "&s=" + held);
  else send("/tap?x=" + down[0] + "&y=" + down[1]);
  down = null;
});
// The wheel over the screen pinches about the pointer: up spreads the fingers (zooms in).
// Turns made while one pinch is on its way go together into the next.
let wheel = 1, wheelAt = null;
screen.addEventListener("wheel", e => {
  e.preventDefault();
  const queued = wheelAt !== null;
  wheel *= Math.exp(-e.deltaY / 500);
  wheelAt = point(e);
  if (queued) return;
  inOrder(() => {
    const scale = Math.min(10, Math.max(0.1, wheel)), at = wheelAt;
    wheel = 1;
    wheelAt = null;
    return command("pinch " + at[0] + " " + at[1] + " " + scale);
  });
}, {passive: false});
next();
</script></body></html>
)PAGE";

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::string lower(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Whether the request names this server: Host is 127.0.0.1 or localhost at the port, and
// Origin, when given, is that host over http. Other names reach the server only through
// a rebinding of some other name, and other origins are other sites' pages.
bool fromHere(const httplib::Request& req, int port) {
    const std::string p = ":" + std::to_string(port);
    const std::string host = lower(req.get_header_value("Host"));
    if (host != "127.0.0.1" + p && host != "localhost" + p) return false;
    if (!req.has_header("Origin")) return true;
    const std::string origin = lower(req.get_header_value("Origin"));
    return origin == "http://127.0.0.1" + p || origin == "http://localhost" + p;
}

std::string jsonString(const std::string& text) {
    std::string out;
    platform::json::appendQuoted(out, text);
    return out;
}

bool numberParam(const httplib::Request& req, const char* name, double* out) {
    if (!req.has_param(name)) return false;
    const std::string v = req.get_param_value(name);
    char* end = nullptr;
    *out = std::strtod(v.c_str(), &end);
    return !v.empty() && end == v.c_str() + v.size();
}

// A page's id and a batch number in `name` (a whole number from `least`): false when either
// is missing or wrong.
bool batchNumber(const httplib::Request& req, const std::string& page, const char* name, double least, double* out) {
    return !page.empty() && page.size() <= 64 && numberParam(req, name, out) && *out >= least && *out <= 1e15 &&
           *out == static_cast<double>(static_cast<uint64_t>(*out));
}

}  // namespace

// The command runner, set on the main thread and read on the server's threads.
struct RunnerSlot : platform::HookSlot<bool(const std::string& line, std::string* text)> {};

FrameServer::FrameServer()
    : stopping_(std::make_shared<std::atomic<bool>>(false)), runner_(std::make_shared<RunnerSlot>()) {}

void FrameServer::setCommandRunner(CommandRunner runner) { runner_->set(std::move(runner)); }

FrameServer::~FrameServer() { stop(); }

std::string FrameServer::address() const { return "http://127.0.0.1:" + std::to_string(port_) + "/?token=" + token_; }

bool FrameServer::start(int port, std::string* error, const std::string& keptToken) {
    if (server_) {
        if (error) *error = "the server already runs";
        return false;
    }
    token_ = keptToken.size() >= 32 ? keptToken : randomToken();
    stopping_->store(false);
    server_ = std::make_unique<GatedHttpServer>(token_);
    auto& s = *server_;
    const std::string token = token_;
    s.set_read_timeout(1, 0);
    s.set_write_timeout(5, 0);
    s.set_payload_max_length(64 * 1024);
    auto boundPort = std::make_shared<std::atomic<int>>(0);
    s.set_pre_routing_handler([token, boundPort](const httplib::Request& req, httplib::Response& res) {
        if (!fromHere(req, boundPort->load()) || !sameToken(req.get_param_value("token"), token)) {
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
    // One encoder for every frame: the page's frames follow one another.
    auto encoder = std::make_shared<FramePngEncoder>();
    auto order = std::make_shared<KeyOrder>();
    // A page that typed keys asks for its frame after its newest batch (page=its id&after=the
    // batch's number): drawn once that batch, or a newer one arrived meanwhile, is applied and
    // what it set off is answered (X-Keys-Seq: the newest batch it shows). A drawing or
    // compressing overtaken by newer keys starts over for them, for at most kRedrawLimit.
    s.Get("/frame.png", [stopping, encoder, order](const httplib::Request& req, httplib::Response& res) {
        std::shared_ptr<platform::Image> image;
        std::vector<uint8_t> png;
        const std::string page = req.get_param_value("page");
        double afterParam = 0;
        const bool keyed = req.has_param("page") || req.has_param("after");
        if (keyed && !batchNumber(req, page, "after", 0, &afterParam)) {
            res.status = 400;
            return;
        }
        // Read on the main thread and the encoder's too, and it may outlive this request there.
        auto shows = std::make_shared<std::atomic<uint64_t>>(0);
        if (!keyed) {
            if (!drawFrame(stopping, false, nullptr, nullptr, &image) || !image) {
                res.status = 503;
                return;
            }
            png = encoder->encode(image);
        } else {
            const auto giveUp = std::chrono::steady_clock::now() + kRedrawLimit;
            uint64_t target = static_cast<uint64_t>(afterParam);
            auto superseded = [order, page, giveUp, shows] {
                return std::chrono::steady_clock::now() < giveUp && order->newest(page) > shows->load();
            };
            for (;;) {
                target = std::max(target, order->newest(page));
                shows->store(order->awaitApplied(page, target, *stopping));
                if (!drawFrame(stopping, true, superseded, order.get(), &image)) {
                    res.status = 503;
                    return;
                }
                if (image) png = encoder->encode(image, superseded);
                if (!png.empty() || !superseded()) break;
            }
            res.set_header("X-Keys-Seq", std::to_string(shows->load()));
        }
        if (png.empty()) {
            res.status = 503;
            return;
        }
        res.set_header("Cache-Control", "no-store");
        res.set_content(std::string(png.begin(), png.end()), "image/png");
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
    s.Post("/longpress", [this, stopping](const httplib::Request& req, httplib::Response& res) {
        double x, y, seconds = 1.0;
        if (!numberParam(req, "x", &x) || !numberParam(req, "y", &y) ||
            (req.has_param("s") && (!numberParam(req, "s", &seconds) || seconds < 0 || seconds > 60))) {
            res.status = 400;
            return;
        }
        if (!onMain(stopping, [x, y, seconds] { platform::EventInjector::longPress({x, y}, seconds); })) {
            res.status = 503;
            return;
        }
        ++touches_;
        res.set_content("ok\n", "text/plain");
    });
    s.Post("/command", [slot = runner_, stopping](const httplib::Request& req, httplib::Response& res) {
        CommandRunner runner = slot->get();
        if (!runner) {
            res.status = 404;
            return;
        }
        auto answer = std::make_shared<std::pair<bool, std::string>>(false, "");
        const std::string line = req.body;
        if (line.find('\n') != std::string::npos) {
            res.status = 400;
            return;
        }
        if (!onMain(stopping, [answer, line, runner] { answer->first = runner(line, &answer->second); })) {
            res.status = 503;
            return;
        }
        res.set_content(std::string("{\"ok\":") + (answer->first ? "true" : "false") +
                            ",\"text\":" + jsonString(answer->second) + "}",
                        "application/json");
    });
    // Keys typed over the page, one a line as the browser names them: each goes into the
    // text input that has the keyboard, else to the dial pad, all in one turn of the main
    // thread, in order. A page numbers its batches (page=its own id&seq=1, 2, ...): a numbered
    // batch is answered as soon as it is queued for the main thread, in the order of the numbers,
    // so that keys never wait for a frame; the page asks for the frame that shows them. A batch
    // without a number is applied on arrival and answered with the keys taken (X-Keys-Taken).
    s.Post("/keys", [stopping, order](const httplib::Request& req, httplib::Response& res) {
        std::vector<std::string> keys;
        for (size_t start = 0; start < req.body.size();) {
            size_t end = req.body.find('\n', start);
            if (end == std::string::npos) end = req.body.size();
            keys.push_back(req.body.substr(start, end - start));
            start = end + 1;
        }
        const std::string page = req.get_param_value("page");
        double seqParam = 0;
        const bool numbered = req.has_param("page") || req.has_param("seq");
        if (keys.empty() || keys.size() > 1000 || (numbered && !batchNumber(req, page, "seq", 1, &seqParam))) {
            res.status = 400;
            return;
        }
        res.set_header("Cache-Control", "no-store");
        if (numbered) {
            const auto seq = static_cast<uint64_t>(seqParam);
            order->awaitTurn(page, seq, *stopping);
            platform::runOnMain([stopping, order, page, seq, keys] {
                if (!stopping->load())
                    for (const auto& key : keys) CommandInterpreter::typeKey(key);
                order->applied(page, seq);
            });
            order->taken(page, seq);
            res.set_content("queued\n", "text/plain");
            return;
        }
        auto taken = std::make_shared<size_t>(0);
        if (!onMain(stopping, [keys, taken] {
                for (const auto& key : keys) *taken += CommandInterpreter::typeKey(key);
            })) {
            res.status = 503;
            return;
        }
        res.set_header("X-Keys-Taken", std::to_string(*taken));
        res.set_content(std::to_string(*taken) + "\n", "text/plain");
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
    boundPort->store(port_);
    if (port_ > 0) s.widenBacklog();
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
    server_->shutDownGate();
    server_.reset();
}

}  // namespace phonesim
