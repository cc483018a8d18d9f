// Tests of net::URLConnection against a small HTTP server on 127.0.0.1 run by the test itself.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "io/BufferedReader.h"
#include "io/InputStreamReader.h"
#include "lang/Ref.h"
#include "net/URL.h"
#include "net/URLConnection.h"
#include "tests/support/LocalHttpServer.h"

namespace {

using lang::Ref;

using testsupport::LocalHttpServer;

class URLConnectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The tests talk to 127.0.0.1 directly, whatever proxy the machine has.
        ::setenv("no_proxy", "127.0.0.1", 1);
        ::setenv("NO_PROXY", "127.0.0.1", 1);
    }
    Ref<net::URLConnection> open(const std::string& text, int32_t timeout = 0) {
        auto url = lang::make<net::URL>(text.c_str());
        Ref<net::URLConnection> connection = lang::adopt(url->openConnection());
        if (connection)
            connection->setTimeout(timeout);
        return connection;
    }
};

TEST_F(URLConnectionTest, SendsExactlyTheReportRequest) {
    LocalHttpServer server(
        LocalHttpServer::answer("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nSet-Cookie: a=b\r\n\r\nok"));
    ASSERT_TRUE(server.ok());
    // Neither the user name and password nor the fragment of the address is sent.
    auto connection = open("http://ann:secret@127.0.0.1:" + std::to_string(server.port()) +
                           "/developers/game-play-collect.jsp?game=LUMA&version=1.0.0.31&data9=Ann Lee#end");
    ASSERT_TRUE(connection);
    ASSERT_NE(connection->getInputStream(), nullptr);
    EXPECT_EQ(connection->getResponseCode(), 200);

    std::vector<std::string> requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    std::string host = "127.0.0.1:" + std::to_string(server.port());
    EXPECT_EQ(requests[0],
              "GET /developers/game-play-collect.jsp?game=LUMA&version=1.0.0.31&data9=Ann+Lee HTTP/1.1\r\n"
              "Host: " +
                  host +
                  "\r\n"
                  "User-Agent: QUILLBECK.NET.URL\r\n"
                  "Referer: QB\r\n"
                  "Pragma: no-cache\r\n"
                  "Cache-Control: no-cache\r\n"
                  "\r\n");

    // A second connection sends no cookie the first answer tried to set.
    auto again = open(server.url("/again"));
    ASSERT_NE(again->getInputStream(), nullptr);
    requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].find("Cookie"), std::string::npos) << requests[1];
}

TEST_F(URLConnectionTest, A200AnswerReadsLineByLineThroughBufferedReader) {
    std::string body = "first\r\nsecond\nthird\rlast \xE9t\xE9";
    LocalHttpServer server(LocalHttpServer::answer("HTTP/1.1 200 OK\r\nContent-Length: " +
                                                   std::to_string(body.size()) + "\r\n\r\n" + body));
    ASSERT_TRUE(server.ok());
    auto connection = open(server.url("/lines"));
    net::URLConnection::URLInputStream* stream = connection->getInputStream();
    ASSERT_NE(stream, nullptr);
    auto reader = lang::make<io::BufferedReader>(lang::make<io::InputStreamReader>(stream).get());
    std::vector<std::string> lines;
    for (int i = 0; i < 10; ++i) {
        lang::String* line = reader->readLine();
        if (line == io::BufferedReader::endOfStream())
            break;
        lines.emplace_back(line->view());
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"first", "second", "third", "last \xE9t\xE9"}));
    reader->close();
    EXPECT_EQ(stream->read(), -1);
}

TEST_F(URLConnectionTest, ALongChunkedBodyArrivesInOrderWithSkips) {
    std::string body;
    for (int i = 0; i < 300000; ++i)
        body.push_back(static_cast<char>((static_cast<uint32_t>(i) * 7919u) >> 3));
    std::string response = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    for (size_t at = 0; at < body.size(); at += 7000) {
        std::string chunk = body.substr(at, 7000);
        char size[16];
        std::snprintf(size, sizeof size, "%zx\r\n", chunk.size());
        response += size + chunk + "\r\n";
    }
    response += "0\r\n\r\n";
    LocalHttpServer server(LocalHttpServer::answer(response));
    ASSERT_TRUE(server.ok());

    auto connection = open(server.url("/big"));
    net::URLConnection::URLInputStream* stream = connection->getInputStream();
    ASSERT_NE(stream, nullptr);
    std::string read;
    uint8_t buffer[4096];
    EXPECT_EQ(stream->read(buffer, 0, 0), 0);
    EXPECT_EQ(stream->read(buffer, 10, 100), 100);
    read.append(reinterpret_cast<char*>(buffer) + 10, 100);
    EXPECT_EQ(stream->skip(50000), 50000);
    read.append(50000, '?');
    EXPECT_EQ(stream->read(), static_cast<uint8_t>(body[50100]));
    read.push_back(body[50100]);
    for (int n; (n = stream->read(buffer, 0, sizeof buffer)) > 0;)
        read.append(reinterpret_cast<char*>(buffer), n);
    ASSERT_EQ(read.size(), body.size());
    EXPECT_EQ(read.substr(0, 100), body.substr(0, 100));
    EXPECT_EQ(read.substr(50100), body.substr(50100));
    EXPECT_EQ(stream->read(), -1);
    EXPECT_EQ(stream->skip(10), 0);
}

TEST_F(URLConnectionTest, RedirectsAndErrorStatusesGiveNoStream) {
    for (const char* status :
         {"302 Found", "404 Not Found", "500 Internal Server Error", "301 Moved Permanently"}) {
        LocalHttpServer server(LocalHttpServer::answer(
            std::string("HTTP/1.1 ") + status + "\r\nLocation: /elsewhere\r\nContent-Length: 4\r\n\r\nbody"));
        ASSERT_TRUE(server.ok());
        auto connection = open(server.url("/report"));
        EXPECT_EQ(connection->getInputStream(), nullptr) << status;
        EXPECT_EQ(connection->getResponseCode(), std::atoi(status)) << status;
        // Asking again sends nothing more.
        EXPECT_EQ(connection->getInputStream(), nullptr);
        // The redirect was not followed.
        EXPECT_EQ(server.requests().size(), 1u) << status;
    }
}

TEST_F(URLConnectionTest, AClosedPortFailsCleanly) {
    int port = LocalHttpServer::closedPort();
    ASSERT_NE(port, 0);

    auto connection = open("http://127.0.0.1:" + std::to_string(port) + "/report");
    EXPECT_EQ(connection->getInputStream(), nullptr);
    EXPECT_EQ(connection->getResponseCode(), 0);
}

TEST_F(URLConnectionTest, AServerThatNeverAnswersHitsTheTimeOut) {
    LocalHttpServer server(LocalHttpServer::silent());
    ASSERT_TRUE(server.ok());
    auto connection = open(server.url("/silent"), 300);
    EXPECT_EQ(connection->getInputStream(), nullptr);
    EXPECT_EQ(connection->getResponseCode(), 0);
}

TEST_F(URLConnectionTest, ABodyThatStopsHalfWayEndsTheStreamAtTheTimeOut) {
    LocalHttpServer server([](int socket, const std::atomic<bool>& released) {
        LocalHttpServer::sendAll(socket, "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nhalf\n");
        LocalHttpServer::holdUntil(released);
    });
    ASSERT_TRUE(server.ok());
    auto connection = open(server.url("/stalls"), 300);
    net::URLConnection::URLInputStream* stream = connection->getInputStream();
    ASSERT_NE(stream, nullptr);
    uint8_t buffer[200];
    EXPECT_EQ(stream->read(buffer, 0, sizeof buffer), 5);
    EXPECT_EQ(stream->read(buffer, 0, sizeof buffer), 0);
    EXPECT_EQ(stream->read(), -1);
}

TEST_F(URLConnectionTest, ClosingTheStreamEndsTheRequest) {
    LocalHttpServer server([](int socket, const std::atomic<bool>& released) {
        LocalHttpServer::sendAll(socket, "HTTP/1.1 200 OK\r\nContent-Length: 1000000\r\n\r\nstart");
        LocalHttpServer::holdUntil(released);
    });
    ASSERT_TRUE(server.ok());
    auto connection = open(server.url("/endless"), 2000);
    net::URLConnection::URLInputStream* stream = connection->getInputStream();
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->read(), 's');
    stream->close();
    uint8_t buffer[8];
    EXPECT_EQ(stream->read(buffer, 0, 8), 0);
    EXPECT_EQ(stream->read(), -1);
    EXPECT_EQ(stream->skip(3), 0);
    stream->reset();
    EXPECT_EQ(stream->read(), -1);
}

}  // namespace
