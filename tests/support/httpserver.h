#pragma once
// Starts tests/support/httpserver.py on 127.0.0.1 for one test and stops it at the
// end. Files to serve go in files(); the request heads as received come back from
// requests(). Needs RV_SOURCE_DIR (defined for every test target).
#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <poll.h>
#include <random>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace testing_rv {

class TestHttpServer {
public:
    TestHttpServer() {
        std::random_device rd;
        mRoot = std::filesystem::temp_directory_path() /
                ("rv-http-" + std::to_string(rd()) + "-" + std::to_string(rd()));
        std::filesystem::create_directories(mRoot / "files");
        int fds[2];
        if (pipe(fds) != 0) return;
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
        posix_spawn_file_actions_addclose(&fa, fds[0]);
        const std::string script = std::string(RV_SOURCE_DIR) + "/tests/support/httpserver.py";
        const std::string root = mRoot.string();
        std::vector<char*> argv = {const_cast<char*>("python3"), const_cast<char*>(script.c_str()),
                                   const_cast<char*>(root.c_str()), nullptr};
        if (posix_spawnp(&mPid, "python3", &fa, nullptr, argv.data(), environ) != 0) mPid = -1;
        posix_spawn_file_actions_destroy(&fa);
        close(fds[1]);
        // The first line says the port; wait for it at most 10 s.
        std::string line;
        pollfd p{fds[0], POLLIN, 0};
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < end) {
            if (poll(&p, 1, 100) > 0) {
                char buf[64];
                const ssize_t n = read(fds[0], buf, sizeof buf);
                if (n <= 0) break;
                line.append(buf, static_cast<std::size_t>(n));
            }
        }
        close(fds[0]);
        if (line.rfind("PORT ", 0) == 0) mPort = std::stoi(line.substr(5));
    }
    ~TestHttpServer() {
        if (mPid > 0) {
            kill(mPid, SIGKILL);
            int st = 0;
            waitpid(mPid, &st, 0);
        }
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
        std::vector<std::filesystem::path> names;
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(mRoot / "requests", ec))
            names.push_back(e.path());
        std::sort(names.begin(), names.end());
        std::vector<std::string> out;
        for (const auto& n : names) {
            std::ifstream in(n, std::ios::binary);
            std::ostringstream s;
            s << in.rdbuf();
            out.push_back(s.str());
        }
        return out;
    }

private:
    std::filesystem::path mRoot;
    pid_t mPid = -1;
    int mPort = 0;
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
