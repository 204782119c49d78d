/*
 * Exercises the UDP and TCP sockets over loopback, checking that datagrams are matched to the peer
 * asked and that a TCP connection can carry a whole HTTP exchange by hand.
 */
#include <gtest/gtest.h>

#include "platform/net/TcpSocket.h"
#include "platform/net/UdpSocket.h"
#include "platform/net/testserver/HttpTestServer.h"

using namespace platform;
using namespace std::chrono_literals;

TEST(SocketTest, UdpRepliesAreTakenOnlyFromThePeerAsked) {
    UdpSocket client, server, stranger;
    ASSERT_TRUE(client.open("127.0.0.1"));
    ASSERT_TRUE(server.open("127.0.0.1"));
    ASSERT_TRUE(stranger.open("127.0.0.1"));
    auto serverAddr = *SocketAddress::parse("127.0.0.1", server.localPort());
    auto clientAddr = *SocketAddress::parse("127.0.0.1", client.localPort());

    ASSERT_TRUE(client.sendTo(serverAddr, "ping"));
    auto request = server.receive(5s);
    ASSERT_TRUE(request);
    EXPECT_EQ("ping", request->data);
    EXPECT_EQ(clientAddr, request->from);

    // Sent ahead of the real answer, so receiveFrom() normally meets it first and has to pass over
    // it to return "pong".
    ASSERT_TRUE(stranger.sendTo(clientAddr, "forged"));
    ASSERT_TRUE(server.sendTo(request->from, "pong"));
    EXPECT_EQ("pong", client.receiveFrom(serverAddr, 5s));
    EXPECT_FALSE(client.receive(50ms));  // the forged datagram was dropped
    EXPECT_FALSE(SocketAddress::parse("not an address", 1));
}

TEST(SocketTest, TcpExchangesWithALoopbackServer) {
    testserver::HttpTestServer http;
    http.on("GET", "/raw", testserver::Reply{200, "raw body"});
    ASSERT_TRUE(http.start());
    TcpSocket socket;
    ASSERT_TRUE(socket.connect(*SocketAddress::parse("127.0.0.1", static_cast<uint16_t>(http.port())), 5s));
    // Connection: close makes the server end the connection after its reply, so the loop below
    // need not sit out a timeout.
    ASSERT_TRUE(socket.sendAll("GET /raw HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n", 5s));
    std::string answer;
    // The reply may come in several pieces, so they are joined before searching. Both no value and
    // an empty chunk end the loop.
    while (auto chunk = socket.receive(4096, 5s)) {
        if (chunk->empty()) break;
        answer += *chunk;
    }
    EXPECT_EQ(0u, answer.find("HTTP/1.1 200"));
    EXPECT_NE(std::string::npos, answer.find("raw body"));

    // port() keeps its number after stop(), so the second connect goes to the port that has just
    // been closed.
    http.stop();
    TcpSocket refused;
    EXPECT_FALSE(refused.connect(*SocketAddress::parse("127.0.0.1", static_cast<uint16_t>(http.port())), 5s));
}
