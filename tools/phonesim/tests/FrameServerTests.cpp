#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <thread>

#include "platform/dispatch/Queue.h"
#include "platform/dispatch/RunLoop.h"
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
        EXPECT_EQ("\x89PNG", frame->body.substr(0, 4));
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

}  // namespace
