#pragma once
// HTTP for the online update, over libcurl: the HEAD request that asks for a file's
// size and the GET that stores a file. Both wait in short steps and call a progress
// function at every step, so a screen can repaint and offer Cancel; both give up
// when the connection cannot be made within the connect time-out or when the server
// then stays silent for longer than the idle time-out. No Qt here.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace net {

// A URL as the update code splits it: scheme (lower case; empty without "://"),
// host, port (0 when none), path up to and including its last "/", file name, query.
struct UrlParts {
    std::string scheme;
    std::string host;
    int port = 0;
    std::string path;
    std::string file;
    std::string query;
};

UrlParts splitUrl(std::string_view url);
// The URL rebuilt from its parts: scheme://host[:port]path file[?query].
std::string absoluteUrl(const UrlParts& u);

struct Limits {
    long connectMs = 20000; // to open the connection
    long idleMs = 10000;    // without a byte from the server once connected
};

// Called every few tens of milliseconds while a request waits or runs, and after
// every block of the body, with the body bytes stored so far. Answering false
// abandons the request at once.
using Progress = std::function<bool(long long bytes)>;

struct Reply {
    bool ok = false;        // a 2xx reply, and for a download the whole body stored
    bool cancelled = false; // the progress function answered false
    bool timedOut = false;  // connect or idle time-out
    int status = 0;         // the reply's status code, 0 when none came
    std::string head;       // status line and header lines as received
    long long bytes = 0;    // body bytes received
    std::string error;      // why it failed, in Spanish
};

// The HEAD request of the update, exactly these lines:
//   HEAD <absolute URL> HTTP/1.1
//   Host: <host>[:<port>]
//   User-Agent: HTTP-Get-File-Size
//   Connection:close
// to the URL's host and port (80 when it has none). Only "http" URLs are asked.
Reply head(const UrlParts& url, const Limits& limits, const Progress& progress);

// The announced size: the number of the first "Content-Length" header line (the
// name in any case, blanks around the colon allowed); -1 when there is no such line
// or its value is not a plain number.
long long contentLength(std::string_view head);

// GET of url into file. The body goes to a temporary file beside it, which replaces
// the file only when the reply is 2xx and the body arrived whole: as long as its own
// Content-Length says, the chunked encoding's end, and `expected` bytes when that is
// not negative. Otherwise the file is left as it was.
Reply download(const std::string& url, const std::filesystem::path& file, long long expected,
               const Limits& limits, const Progress& progress);

} // namespace net
