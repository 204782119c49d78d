#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <poll.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <optional>
#include <thread>

#include "platform/dispatch/Queue.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/ui/Image.h"
#include "tools/phonesim/FrameServer.h"
#include "tools/phonesim/Simulator.h"

namespace {

// A non-loopback IPv4 address of this machine, or "" when it has none.
std::string otherLocalAddress() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return "";
    std::string out;
    for (ifaddrs* a = list; a && out.empty(); a = a->ifa_next) {
        if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET) continue;
        auto* in = reinterpret_cast<sockaddr_in*>(a->ifa_addr);
        if ((ntohl(in->sin_addr.s_addr) >> 24) == 127) continue;
        char text[INET_ADDRSTRLEN];
        if (inet_ntop(AF_INET, &in->sin_addr, text, sizeof text)) out = text;
    }
    freeifaddrs(list);
    return out;
}

bool connects(const std::string& address, int port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, address.c_str(), &sa.sin_addr);
    bool ok = connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0;
    close(fd);
    return ok;
}

class FrameServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        ASSERT_TRUE(sim_.start({}, &why)) << why;
        ASSERT_TRUE(server_.start(0, &why)) << why;
    }
    void TearDown() override {
        server_.stop();
        sim_.stop();
    }
    // Runs the client on a thread of its own while the main thread serves the phone.
    void client(const std::function<void(httplib::Client&)>& body) {
        std::atomic<bool> done{false};
        std::thread t([&] {
            httplib::Client c("127.0.0.1", server_.port());
            c.set_read_timeout(20, 0);
            body(c);
            done = true;
            platform::runOnMain([] {});  // wakes the loop below
        });
        // The main loop serves the server's requests until the client is through; the
        // clock stays where it is.
        while (!done) platform::RunLoop::main()->runOnce();
        t.join();
    }
    // A PNG's pixels; none when it is no picture.
    static std::vector<uint32_t> pixels(const std::string& png) {
        auto image = platform::Image::imageWithData(reinterpret_cast<const uint8_t*>(png.data()), png.size());
        std::vector<uint32_t> out;
        if (!image) return out;
        for (int y = 0; y < image->pixelHeight(); ++y)
            for (int x = 0; x < image->pixelWidth(); ++x) out.push_back(image->pixelAt(x, y));
        return out;
    }
    // Deletes what was typed: the dial pad's input outlives the simulator, into later tests.
    static void clearTyped(httplib::Client& c, const std::string& token) {
        std::string deletes = "Backspace";
        for (int i = 0; i < 20; ++i) deletes += "\nBackspace";
        auto cleared = c.Post(("/keys?token=" + token).c_str(), deletes, "text/plain");
        ASSERT_TRUE(cleared);
        EXPECT_EQ(200, cleared->status);
    }
    phonesim::Simulator sim_;
    phonesim::FrameServer server_;
};

TEST_F(FrameServerTest, AnswersOnlyWithItsToken) {
    const std::string token = server_.token();
    EXPECT_EQ(32u, token.size());
    EXPECT_EQ("http://127.0.0.1:" + std::to_string(server_.port()) + "/?token=" + token, server_.address());
    client([&](httplib::Client& c) {
        std::string wrong = token;
        wrong[0] = wrong[0] == 'a' ? 'b' : 'a';
        for (const std::string& path :
             std::vector<std::string>{"/", "/frame.png", "/tree", "/?token=", "/frame.png?token=" + wrong,
                                      "/tree?token=" + token.substr(1)}) {
            auto res = c.Get(path.c_str());
            ASSERT_TRUE(res) << path;
            EXPECT_EQ(403, res->status) << path;
        }
        auto tap = c.Post("/tap?x=10&y=10", "", "text/plain");
        ASSERT_TRUE(tap);
        EXPECT_EQ(403, tap->status);

        auto page = c.Get(("/?token=" + token).c_str());
        ASSERT_TRUE(page);
        EXPECT_EQ(200, page->status);
        EXPECT_NE(std::string::npos, page->body.find("width=\"320\" height=\"568\""));
        auto frame = c.Get(("/frame.png?token=" + token).c_str());
        ASSERT_TRUE(frame);
        EXPECT_EQ(200, frame->status);
        auto shown =
            platform::Image::imageWithData(reinterpret_cast<const uint8_t*>(frame->body.data()), frame->body.size());
        ASSERT_TRUE(shown);
        EXPECT_EQ(640, shown->pixelWidth());
        EXPECT_EQ(1136, shown->pixelHeight());
        auto tree = c.Get(("/tree?token=" + token).c_str());
        ASSERT_TRUE(tree);
        EXPECT_NE(std::string::npos, tree->body.find("Window"));
        auto bad = c.Post(("/tap?x=ten&y=1&token=" + token).c_str(), "", "text/plain");
        ASSERT_TRUE(bad);
        EXPECT_EQ(400, bad->status);
        for (const std::string path : {"/tap?x=10&y=100", "/swipe?x1=300&y1=300&x2=20&y2=300"}) {
            auto res = c.Post((path + "&token=" + token).c_str(), "", "text/plain");
            ASSERT_TRUE(res) << path;
            EXPECT_EQ(200, res->status) << path;
        }
    });
    EXPECT_EQ(2, server_.forwardedTouches());
}

TEST_F(FrameServerTest, ListensOnLoopbackOnly) {
    EXPECT_TRUE(connects("127.0.0.1", server_.port()));
    const std::string other = otherLocalAddress();
    if (other.empty()) GTEST_SKIP() << "this machine has no address besides loopback";
    EXPECT_FALSE(connects(other, server_.port())) << other;
}

// Only requests that name this server by 127.0.0.1 or localhost at its port, from its
// own origin when they name one, are served: a page of another site, or another name
// rebound to 127.0.0.1, gets 403 even with the token.
TEST_F(FrameServerTest, ChecksHostAndOrigin) {
    const std::string token = server_.token();
    const std::string port = std::to_string(server_.port());
    struct Case {
        std::string host, origin;
        int status;
    } cases[] = {
        {"127.0.0.1:" + port, "", 200},
        {"localhost:" + port, "", 200},
        {"LOCALHOST:" + port, "http://localhost:" + port, 200},
        {"127.0.0.1:" + port, "http://127.0.0.1:" + port, 200},
        {"evil.example:" + port, "", 403},
        {"127.0.0.1", "", 403},
        {"127.0.0.1:1", "", 403},
        {"127.0.0.1:" + port, "http://evil.example", 403},
        {"127.0.0.1:" + port, "https://127.0.0.1:" + port, 403},
        {"127.0.0.1:" + port, "null", 403},
    };
    client([&](httplib::Client& c) {
        for (const auto& k : cases) {
            httplib::Headers headers{{"Host", k.host}};
            if (!k.origin.empty()) headers.emplace("Origin", k.origin);
            auto res = c.Get(("/tree?token=" + token).c_str(), headers);
            ASSERT_TRUE(res) << k.host << " " << k.origin;
            EXPECT_EQ(k.status, res->status) << k.host << " " << k.origin;
        }
    });
}

// Connections that send nothing, or half a request, are dropped, and while they hang
// the good requests are answered: each answer comes while the connections stalled just
// before it are still open (a server that served them first would answer only after
// dropping them).
TEST_F(FrameServerTest, StalledConnectionsHoldUpNoOne) {
    const std::string token = server_.token();
    auto open = [&](const std::string& partial) {
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_port = htons(static_cast<uint16_t>(server_.port()));
        inet_pton(AF_INET, "127.0.0.1", &sa.sin_addr);
        EXPECT_EQ(0, connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa));
        if (!partial.empty())
            EXPECT_EQ(static_cast<ssize_t>(partial.size()), send(fd, partial.data(), partial.size(), 0));
        return fd;
    };
    // Looks without waiting: true when the server has answered or closed the connection.
    auto heardFrom = [](int fd) {
        pollfd p{fd, POLLIN, 0};
        return poll(&p, 1, 0) > 0;
    };
    std::vector<int> stalled;
    client([&](httplib::Client& c) {
        for (int i = 0; i < 3; ++i) {
            std::vector<int> fresh;
            for (int k = 0; k < 4; ++k)
                fresh.push_back(open(k % 2 ? "" : "GET /tree?token=" + token + " HTTP/1.1\r\nHo"));
            auto res = c.Get(("/tree?token=" + token).c_str());
            ASSERT_TRUE(res);
            EXPECT_EQ(200, res->status);
            int stillOpen = 0;
            for (int fd : fresh) stillOpen += !heardFrom(fd);
            EXPECT_GT(stillOpen, 0) << "every connection stalled before answer " << i << " was dropped first";
            stalled.insert(stalled.end(), fresh.begin(), fresh.end());
        }
    });
    // The server drops them (a half-sent request may get an error answer first): each
    // reads the end of its stream. The wait is for the server's own read time-out.
    for (int fd : stalled) {
        bool ended = false;
        while (!ended) {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, -1) <= 0) break;
            char buffer[512];
            ended = recv(fd, buffer, sizeof buffer, 0) <= 0;
        }
        EXPECT_TRUE(ended);
        close(fd);
    }
}

// Hundreds of connections that are opened and then say nothing (no token is needed to
// open one) neither keep a request with the token from its answer nor stay open long: they
// wait at a bounded gate and are closed there.
TEST_F(FrameServerTest, HeldSilentConnectionsDoNotStallThePage) {
    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    const size_t held = std::min<size_t>(600, files.rlim_cur > 200 ? files.rlim_cur - 200 : 0);
    ASSERT_GE(held, 300u) << "too few file descriptors for the test";
    const std::string token = server_.token();
    std::vector<int> silent;
    for (size_t i = 0; i < held; ++i) {
        int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_port = htons(static_cast<uint16_t>(server_.port()));
        inet_pton(AF_INET, "127.0.0.1", &sa.sin_addr);
        ASSERT_EQ(0, connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa)) << i;
        silent.push_back(fd);
    }
    client([&](httplib::Client& c) {
        // A server that gives each of them a thread for its idle time answers only after
        // going through them, some seconds later: the read limit turns that into a failure.
        c.set_connection_timeout(3, 0);
        c.set_read_timeout(3, 0);
        for (int i = 0; i < 3; ++i) {
            auto res = c.Get(("/tree?token=" + token).c_str());
            ASSERT_TRUE(res) << "request " << i << " got no answer while " << held << " connections were held";
            EXPECT_EQ(200, res->status);
        }
    });
    // Every held connection is closed by the server; the waits are bounded.
    size_t ended = 0;
    for (int fd : silent) {
        pollfd p{fd, POLLIN, 0};
        char byte;
        if (poll(&p, 1, 5000) > 0 && recv(fd, &byte, 1, 0) <= 0) ++ended;
        close(fd);
    }
    EXPECT_EQ(held, ended);
}

// The page's command box runs simulator commands; a long press is forwarded.
TEST_F(FrameServerTest, CommandBoxAndLongPress) {
    const std::string token = server_.token();
    std::vector<std::string> ran;
    server_.setCommandRunner([&](const std::string& line, std::string* text) {
        ran.push_back(line);
        *text = line == "fail" ? "no such command" : "done\n";
        return line != "fail";
    });
    client([&](httplib::Client& c) {
        auto ok = c.Post(("/command?token=" + token).c_str(), "call", "text/plain");
        ASSERT_TRUE(ok);
        EXPECT_EQ(200, ok->status);
        EXPECT_EQ(R"({"ok":true,"text":"done\n"})", ok->body);
        auto failed = c.Post(("/command?token=" + token).c_str(), "fail", "text/plain");
        ASSERT_TRUE(failed);
        EXPECT_EQ(R"({"ok":false,"text":"no such command"})", failed->body);
        auto twoLines = c.Post(("/command?token=" + token).c_str(), "call\nquit", "text/plain");
        ASSERT_TRUE(twoLines);
        EXPECT_EQ(400, twoLines->status);
        auto press = c.Post(("/longpress?x=10&y=100&s=0.6&token=" + token).c_str(), "", "text/plain");
        ASSERT_TRUE(press);
        EXPECT_EQ(200, press->status);
        auto bad = c.Post(("/longpress?x=10&y=100&s=-1&token=" + token).c_str(), "", "text/plain");
        ASSERT_TRUE(bad);
        EXPECT_EQ(400, bad->status);
    });
    EXPECT_EQ((std::vector<std::string>{"call", "fail"}), ran);
    EXPECT_EQ(1, server_.forwardedTouches());
}

// A frame asked for after a page's batch of keys is drawn once the dial pad answered them:
// the same picture as a frame asked for afterwards, unlike the one before them.
TEST_F(FrameServerTest, TheFrameAfterKeysShowsThem) {
    const std::string token = server_.token();
    sim_.settle();  // the dial pad's search is loaded
    client([&](httplib::Client& c) {
        auto before = c.Get(("/frame.png?token=" + token).c_str());
        ASSERT_TRUE(before);
        auto keys = c.Post(("/keys?token=" + token + "&page=a&seq=1").c_str(), "1\n3\n9\n1\n2\nF1", "text/plain");
        ASSERT_TRUE(keys);
        ASSERT_EQ(200, keys->status);
        auto typed = c.Get(("/frame.png?token=" + token + "&page=a&after=1").c_str());
        ASSERT_TRUE(typed);
        ASSERT_EQ(200, typed->status);
        EXPECT_EQ("image/png", typed->get_header_value("Content-Type"));
        EXPECT_EQ("1", typed->get_header_value("X-Keys-Seq"));
        auto after = c.Get(("/frame.png?token=" + token).c_str());
        ASSERT_TRUE(after);
        const auto shows = pixels(typed->body);
        EXPECT_EQ(640u * 1136u, shows.size());
        EXPECT_TRUE(shows == pixels(after->body));
        EXPECT_FALSE(shows == pixels(before->body));
        auto tree = c.Get(("/tree?token=" + token).c_str());
        ASSERT_TRUE(tree);
        EXPECT_NE(std::string::npos, tree->body.find("text=\"13912\"")) << tree->body;
        // A batch without a number is applied on arrival and answered with the keys taken.
        auto unnumbered = c.Post(("/keys?token=" + token).c_str(), "F1\nBackspace", "text/plain");
        ASSERT_TRUE(unnumbered);
        EXPECT_EQ(200, unnumbered->status);
        EXPECT_EQ("1", unnumbered->get_header_value("X-Keys-Taken"));  // F1 is no key of the phone's
        for (const std::string& query : {"&page=a", "&seq=1", "&page=a&seq=0", "&page=a&seq=1.5"}) {
            auto refused = c.Post(("/keys?token=" + token + query).c_str(), "1", "text/plain");
            ASSERT_TRUE(refused);
            EXPECT_EQ(400, refused->status) << query;
        }
        for (const std::string& query : {"&page=a", "&after=1", "&page=a&after=-1", "&page=&after=1"}) {
            auto refused = c.Get(("/frame.png?token=" + token + query).c_str());
            ASSERT_TRUE(refused);
            EXPECT_EQ(400, refused->status) << query;
        }
        for (const std::string& body : {std::string(), std::string(1001, '\n')}) {
            auto refused = c.Post(("/keys?token=" + token).c_str(), body, "text/plain");
            ASSERT_TRUE(refused);
            EXPECT_EQ(400, refused->status);
        }
        clearTyped(c, token);
    });
}

// A page's numbered batches are applied in the order of their numbers, whichever arrives
// first, and a frame asked for after a batch that has not arrived yet waits for it.
TEST_F(FrameServerTest, NumberedKeyBatchesApplyInTheirOrder) {
    const std::string token = server_.token();
    sim_.settle();
    client([&](httplib::Client& c) {
        std::optional<httplib::Result> second, frame;
        std::thread later([&] {
            httplib::Client c2("127.0.0.1", server_.port());
            c2.set_read_timeout(20, 0);
            second.emplace(c2.Post(("/keys?token=" + token + "&page=p1&seq=2").c_str(), "5", "text/plain"));
        });
        std::thread framer([&] {
            httplib::Client c3("127.0.0.1", server_.port());
            c3.set_read_timeout(20, 0);
            frame.emplace(c3.Get(("/frame.png?token=" + token + "&page=p1&after=2").c_str()));
        });
        auto first = c.Post(("/keys?token=" + token + "&page=p1&seq=1").c_str(), "1\n3\n9", "text/plain");
        later.join();
        framer.join();
        ASSERT_TRUE(first);
        ASSERT_TRUE(second && *second);
        ASSERT_TRUE(frame && *frame);
        EXPECT_EQ(200, first->status);
        EXPECT_EQ(200, (*second)->status);
        EXPECT_EQ(200, (*frame)->status);
        EXPECT_EQ("2", (*frame)->get_header_value("X-Keys-Seq"));
        // Another page numbers its own batches from 1.
        auto other = c.Post(("/keys?token=" + token + "&page=p2&seq=1").c_str(), "6", "text/plain");
        ASSERT_TRUE(other);
        EXPECT_EQ(200, other->status);
        auto shown = c.Get(("/frame.png?token=" + token + "&page=p2&after=1").c_str());
        ASSERT_TRUE(shown);
        EXPECT_EQ("1", shown->get_header_value("X-Keys-Seq"));
        auto now = c.Get(("/frame.png?token=" + token).c_str());
        ASSERT_TRUE(now);
        EXPECT_TRUE(pixels(shown->body) == pixels(now->body));
        auto tree = c.Get(("/tree?token=" + token).c_str());
        ASSERT_TRUE(tree);
        EXPECT_NE(std::string::npos, tree->body.find("text=\"13956\"")) << tree->body;
        clearTyped(c, token);
    });
}

}  // namespace
