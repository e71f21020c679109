#pragma once
// A small HTTP server for one test, on 127.0.0.1 and a free port, running in threads
// of the test itself. Every request head is kept exactly as received (requests()).
// The reply for a path P (the target without scheme, host and query) is chosen by
// the files put below files():
//   P.<method>.raw or P.raw  these bytes are sent as they are, then the connection closes
//   P.silent                 the connection is held open and nothing is sent
//   P.stall                  these bytes are sent, then the connection is held open
//   P                        200 with Content-Length (HEAD: no body)
//   otherwise                404 with a short body.
// A held connection ends when the client closes it or the server stops.
#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <random>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace testing_rv {

class TestHttpServer {
public:
    TestHttpServer() {
        std::random_device rd;
        mRoot = std::filesystem::temp_directory_path() /
                ("rv-http-" + std::to_string(rd()) + "-" + std::to_string(rd()));
        std::filesystem::create_directories(mRoot / "files");
        mListen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (mListen < 0 || bind(mListen, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
            listen(mListen, 16) != 0)
            return;
        socklen_t len = sizeof a;
        getsockname(mListen, reinterpret_cast<sockaddr*>(&a), &len);
        mPort = ntohs(a.sin_port);
        mAccept = std::thread([this] { acceptLoop(); });
    }
    ~TestHttpServer() {
        mStop = true;
        if (mAccept.joinable()) mAccept.join();
        if (mListen >= 0) close(mListen);
        std::vector<std::thread> conns;
        {
            std::lock_guard<std::mutex> g(mMutex);
            conns.swap(mConns);
        }
        for (auto& t : conns) t.join();
        std::error_code ec;
        std::filesystem::remove_all(mRoot, ec);
    }
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    int port() const { return mPort; }
    bool running() const { return mPort > 0; }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(mPort); }
    std::filesystem::path files() const { return mRoot / "files"; }

    // Puts a file to serve at `path` below the served root (folders made as needed).
    void put(const std::string& path, const std::string& bytes) const {
        const auto p = files() / path;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream out(p, std::ios::binary | std::ios::trunc);
        out << bytes;
    }

    // The request heads received so far, in order.
    std::vector<std::string> requests() const {
        std::lock_guard<std::mutex> g(mMutex);
        return mRequests;
    }

private:
    static std::string slurp(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static void sendAll(int fd, const std::string& bytes) {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            if (n <= 0) return;
            done += static_cast<std::size_t>(n);
        }
    }
    // Keeps the connection open until the client closes it or the server stops.
    void hold(int fd) {
        char buf[4096];
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!mStop && std::chrono::steady_clock::now() < end) {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 50) > 0 && ::recv(fd, buf, sizeof buf, 0) <= 0) return;
        }
    }
    void acceptLoop() {
        while (!mStop) {
            pollfd p{mListen, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0) continue;
            const int fd = accept4(mListen, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) continue;
            std::lock_guard<std::mutex> g(mMutex);
            mConns.emplace_back([this, fd] {
                serve(fd);
                close(fd);
            });
        }
    }
    void serve(int fd) {
        std::string data;
        char buf[4096];
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (data.find("\r\n\r\n") == std::string::npos && data.size() < 65536) {
            if (mStop || std::chrono::steady_clock::now() > end) return;
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0) continue;
            const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) return;
            data.append(buf, static_cast<std::size_t>(n));
        }
        const std::string head = data.substr(0, data.find("\r\n\r\n") + 4);
        {
            std::lock_guard<std::mutex> g(mMutex);
            mRequests.push_back(head);
        }
        const std::string line = head.substr(0, head.find("\r\n"));
        const std::string method = line.substr(0, line.find(' '));
        std::string target = line.substr(line.find(' ') + 1);
        target = target.substr(0, target.find(' '));
        if (const auto s = target.find("://"); s != std::string::npos) {
            const auto slash = target.find('/', s + 3);
            target = slash == std::string::npos ? "/" : target.substr(slash);
        }
        target = target.substr(0, target.find('?'));
        while (!target.empty() && target.front() == '/') target.erase(0, 1);
        const std::filesystem::path path = files() / target;
        std::string lowerMethod = method;
        for (char& c : lowerMethod) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        namespace fs = std::filesystem;
        for (const fs::path& raw : {fs::path(path.string() + "." + lowerMethod + ".raw"),
                                   fs::path(path.string() + ".raw")}) {
            if (fs::is_regular_file(raw)) {
                sendAll(fd, slurp(raw));
                return;
            }
        }
        if (fs::is_regular_file(path.string() + ".silent")) {
            hold(fd);
            return;
        }
        if (fs::is_regular_file(path.string() + ".stall")) {
            sendAll(fd, slurp(path.string() + ".stall"));
            hold(fd);
            return;
        }
        if (!target.empty() && fs::is_regular_file(path)) {
            const std::string body = slurp(path);
            sendAll(fd, "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                            std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" +
                            (method == "HEAD" ? std::string() : body));
            return;
        }
        const std::string body = "<html>no existe</html>";
        sendAll(fd, "HTTP/1.1 404 Not Found\r\nContent-Type: text/html\r\nContent-Length: " +
                        std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" +
                        (method == "HEAD" ? std::string() : body));
    }

    std::filesystem::path mRoot;
    int mListen = -1;
    int mPort = 0;
    std::atomic<bool> mStop{false};
    std::thread mAccept;
    mutable std::mutex mMutex;
    std::vector<std::thread> mConns;
    std::vector<std::string> mRequests;
};

// A port on 127.0.0.1 where nothing listens: connections to it are refused.
inline int refusedPort() {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    close(s);
    return ntohs(a.sin_port);
}

} // namespace testing_rv
