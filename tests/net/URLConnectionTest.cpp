// Tests of net::URLConnection against a small HTTP server on 127.0.0.1 run by the test itself.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "io/BufferedReader.h"
#include "io/InputStreamReader.h"
#include "lang/Ref.h"
#include "net/URL.h"
#include "net/URLConnection.h"

namespace {

using lang::Ref;

// Accepts connections one at a time on an ephemeral port, reads each request's head, records it and
// lets the handler answer on the socket. Stops when destroyed.
class TestServer {
public:
    using Handler = std::function<void(int socket, const std::atomic<bool>& stopping)>;

    explicit TestServer(Handler handler) : handler_(std::move(handler)) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
            ::listen(listener_, 8) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
            ADD_FAILURE() << "no test server";
        }
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~TestServer() {
        stopping_ = true;
        thread_.join();
        ::close(listener_);
    }

    int port() const { return port_; }
    std::string url(const std::string& pathAndQuery) const {
        return "http://127.0.0.1:" + std::to_string(port_) + pathAndQuery;
    }
    std::vector<std::string> requests() {
        std::lock_guard<std::mutex> lock(mutex_);
        return requests_;
    }

    // Sends all of text, as far as the client lets it.
    static void send(int socket, const std::string& text) {
        size_t sent = 0;
        while (sent < text.size()) {
            ssize_t n = ::send(socket, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                return;
            sent += static_cast<size_t>(n);
        }
    }
    // Holds the connection open without a word until the server stops.
    static void waitForStop(const std::atomic<bool>& stopping) {
        while (!stopping)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

private:
    void serve() {
        while (!stopping_) {
            pollfd ready{listener_, POLLIN, 0};
            if (::poll(&ready, 1, 20) <= 0)
                continue;
            int socket = ::accept(listener_, nullptr, nullptr);
            if (socket < 0)
                continue;
            std::string head;
            char buffer[4096];
            while (!stopping_ && head.find("\r\n\r\n") == std::string::npos) {
                pollfd in{socket, POLLIN, 0};
                if (::poll(&in, 1, 20) <= 0)
                    continue;
                ssize_t n = ::recv(socket, buffer, sizeof buffer, 0);
                if (n <= 0)
                    break;
                head.append(buffer, static_cast<size_t>(n));
            }
            {
                std::lock_guard<std::mutex> lock(mutex_);
                requests_.push_back(head);
            }
            handler_(socket, stopping_);
            ::close(socket);
        }
    }

    Handler handler_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
    std::mutex mutex_;
    std::vector<std::string> requests_;
};

TestServer::Handler answer(const std::string& response) {
    return [response](int socket, const std::atomic<bool>&) { TestServer::send(socket, response); };
}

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
    TestServer server(answer("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nSet-Cookie: a=b\r\n\r\nok"));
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
    TestServer server(
        answer("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body));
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
    TestServer server(answer(response));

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
        TestServer server(answer(std::string("HTTP/1.1 ") + status +
                                 "\r\nLocation: /elsewhere\r\nContent-Length: 4\r\n\r\nbody"));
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
    int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ASSERT_EQ(::bind(probe, reinterpret_cast<sockaddr*>(&address), size), 0);
    ASSERT_EQ(::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size), 0);
    int port = ntohs(address.sin_port);
    ::close(probe);  // nobody listens there now

    auto connection = open("http://127.0.0.1:" + std::to_string(port) + "/report");
    EXPECT_EQ(connection->getInputStream(), nullptr);
    EXPECT_EQ(connection->getResponseCode(), 0);
}

TEST_F(URLConnectionTest, AServerThatNeverAnswersHitsTheTimeOut) {
    TestServer server([](int, const std::atomic<bool>& stopping) { TestServer::waitForStop(stopping); });
    auto connection = open(server.url("/silent"), 300);
    EXPECT_EQ(connection->getInputStream(), nullptr);
    EXPECT_EQ(connection->getResponseCode(), 0);
}

TEST_F(URLConnectionTest, ABodyThatStopsHalfWayEndsTheStreamAtTheTimeOut) {
    TestServer server([](int socket, const std::atomic<bool>& stopping) {
        TestServer::send(socket, "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nhalf\n");
        TestServer::waitForStop(stopping);
    });
    auto connection = open(server.url("/stalls"), 300);
    net::URLConnection::URLInputStream* stream = connection->getInputStream();
    ASSERT_NE(stream, nullptr);
    uint8_t buffer[200];
    EXPECT_EQ(stream->read(buffer, 0, sizeof buffer), 5);
    EXPECT_EQ(stream->read(buffer, 0, sizeof buffer), 0);
    EXPECT_EQ(stream->read(), -1);
}

TEST_F(URLConnectionTest, ClosingTheStreamEndsTheRequest) {
    TestServer server([](int socket, const std::atomic<bool>& stopping) {
        TestServer::send(socket, "HTTP/1.1 200 OK\r\nContent-Length: 1000000\r\n\r\nstart");
        TestServer::waitForStop(stopping);
    });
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
