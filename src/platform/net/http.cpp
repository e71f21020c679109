/*
 * Runs single HTTP requests through libcurl's multi interface, so the calling thread keeps control
 * while it waits. run drives one easy handle in polls of at most 50 ms, checks its own connect and
 * idle deadlines, and asks the progress function whether to go on. A Transfer is shared by the
 * header, body and pre-request callbacks; it records the status, header text, byte count and time
 * of the last byte, which run reads for the idle deadline and then copies into the Reply. head and
 * download set options on a fresh easy handle. download writes to a temporary file and renames it
 * over the target only when the body is complete.
 */
#include "platform/net/http.h"

#include <curl/curl.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <system_error>
#include <unistd.h>

namespace net {

namespace {

using Clock = std::chrono::steady_clock;

// Lowers ASCII letters only, whatever the locale.
std::string lower(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return r;
}

// Global libcurl set-up happens once per process, even when several threads call this first, and
// before any easy handle is made.
void initCurl() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Shared through the callbacks' user pointers. Every callback updates lastByte, which is what the
// idle deadline in run measures from.
struct Transfer {
    Clock::time_point lastByte = Clock::now();
    bool connected = false;
    std::string head;
    long long bytes = 0;
    // Set to -1 when there is no limit on the body size.
    long long expected = -1;
    // Owned by download, which opens and closes it. When it is null, any body byte counts as a
    // write failure.
    std::FILE* out = nullptr;
    bool writeFailed = false;
    bool refused = false; // a reply we do not store (not 2xx, or longer than announced)
    int status = 0;
};

// Called once per header line. The status is read from the three characters after the first blank,
// so "HTTP/1.1 204 No Content" gives 204, and atoi yields 0 for text that is not a number.
size_t onHeader(char* data, size_t size, size_t n, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t len = size * n;
    std::string_view line(data, len);
    // A new status line starts a new reply (after "100 Continue"): keep only the last.
    if (line.rfind("HTTP/", 0) == 0) {
        t->head.clear();
        const auto sp = line.find(' ');
        t->status = sp == std::string_view::npos ? 0 : std::atoi(std::string(line.substr(sp + 1, 3)).c_str());
    }
    t->head.append(line);
    t->lastByte = Clock::now();
    return len;
}

// Returning fewer bytes than were offered makes curl abort with a write error. The flags set here
// then tell run which cause to report.
size_t onBody(char* data, size_t size, size_t n, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t len = size * n;
    t->lastByte = Clock::now();
    if (t->status / 100 != 2) {
        t->refused = true;
        return 0; // an error page is never stored
    }
    // The check comes before the write. For example, with 1000 expected and 900 stored, a 200-byte
    // block would make 1100, so it is refused and none of it is written.
    if (t->expected >= 0 && t->bytes + static_cast<long long>(len) > t->expected) {
        t->refused = true;
        return 0;
    }
    if (!t->out || std::fwrite(data, 1, len, t->out) != len) {
        t->writeFailed = true;
        return 0;
    }
    t->bytes += static_cast<long long>(len);
    return len;
}

// Runs once the connection is made and before the request is sent. From then on, run applies the
// idle deadline instead of the connect deadline.
int onConnected(void* user, char*, char*, int, int) {
    auto* t = static_cast<Transfer*>(user);
    t->connected = true;
    t->lastByte = Clock::now();
    return CURL_PREREQFUNC_OK;
}

struct EasyDeleter {
    void operator()(CURL* e) const { curl_easy_cleanup(e); }
};
struct MultiDeleter {
    void operator()(CURLM* m) const { curl_multi_cleanup(m); }
};
struct SlistDeleter {
    void operator()(curl_slist* s) const { curl_slist_free_all(s); }
};

void commonOptions(CURL* e, Transfer& t, const Limits& limits) {
    // Keeps libcurl from using signals, which is needed when requests run on threads other than
    // the main one.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_PROXY, ""); // the update server is reached directly
    // Redirects are not followed. A 3xx reply ends with ok false, and for a download its body is
    // refused.
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(e, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, limits.connectMs);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(e, CURLOPT_PREREQFUNCTION, onConnected);
    curl_easy_setopt(e, CURLOPT_PREREQDATA, &t);
}

// Runs one transfer in steps of at most 50 ms, calling progress at every step.
void run(CURL* e, Transfer& t, const Limits& limits, const Progress& progress, Reply& r) {
    // A new multi handle is made for each transfer. It is destroyed when run returns, while the
    // easy handle stays with the caller.
    std::unique_ptr<CURLM, MultiDeleter> m(curl_multi_init());
    curl_multi_add_handle(m.get(), e);
    const auto start = Clock::now();
    int running = 1;
    CURLcode result = CURLE_OK;
    bool finished = false;
    while (true) {
        if (curl_multi_perform(m.get(), &running) != CURLM_OK) {
            r.error = "Error interno de la biblioteca HTTP";
            break;
        }
        int left = 0;
        // Drains every queued message; only a DONE message carries the transfer's final result.
        while (CURLMsg* msg = curl_multi_info_read(m.get(), &left)) {
            if (msg->msg == CURLMSG_DONE) {
                result = msg->data.result;
                finished = true;
            }
        }
        // The loop also stops when curl reports no running transfer but no DONE message has been
        // read. In that case finished stays false.
        if (finished || running == 0) break;
        const auto now = Clock::now();
        // Allows 500 ms beyond the connect time-out given to curl. With the default 20000 ms, run
        // gives up 20.5 s after the start if the connection has still not been made.
        if (!t.connected && now - start > std::chrono::milliseconds(limits.connectMs + 500)) {
            r.timedOut = true;
            r.error = "No pudo conectarse con el servidor a tiempo";
            break;
        }
        if (t.connected && now - t.lastByte > std::chrono::milliseconds(limits.idleMs)) {
            r.timedOut = true;
            r.error = "El servidor no responde";
            break;
        }
        // Progress is asked at every step, even before the connection is made, with the body bytes
        // stored so far.
        if (progress && !progress(t.bytes)) {
            r.cancelled = true;
            r.error = "Descarga cancelada";
            break;
        }
        // Waits up to 50 ms, or less when the socket has activity.
        curl_multi_poll(m.get(), nullptr, 0, 50, nullptr);
    }
    // The handle is removed before the multi handle is cleaned up.
    curl_multi_remove_handle(m.get(), e);
    r.status = t.status;
    r.head = t.head;
    r.bytes = t.bytes;
    // When run stopped the transfer itself (a time-out, a cancel or a library error), the error
    // set above stays in place and ok stays false.
    if (!finished) return;
    if (progress) progress(t.bytes); // the last block shows too
    r.ok = result == CURLE_OK && t.status / 100 == 2;
    // These flags are checked before the curl result, because a callback that refuses a block
    // makes curl report a write error rather than the real cause.
    if (t.writeFailed) {
        r.error = "No pudo escribirse el archivo descargado";
    } else if (t.refused) {
        // A refusal with a 2xx status can only come from the expected-size limit.
        r.error = t.status / 100 != 2
                      ? "El servidor respondio con el estado " + std::to_string(t.status)
                      : "El servidor envio mas datos de los anunciados";
    } else if (result == CURLE_OPERATION_TIMEDOUT) {
        r.timedOut = true;
        r.error = "El servidor no responde";
    } else if (result == CURLE_PARTIAL_FILE) {
        r.error = "El archivo llego incompleto";
    } else if (result == CURLE_COULDNT_CONNECT || result == CURLE_COULDNT_RESOLVE_HOST) {
        r.error = "No pudo conectarse con el servidor";
    } else if (result != CURLE_OK) {
        r.error = curl_easy_strerror(result);
    } else if (!r.ok) {
        r.error = "El servidor respondio con el estado " + std::to_string(t.status);
    }
}

} // namespace

// Any query is cut off first, so a "/" or ":" inside it never affects the host or path. The host
// ends at the first "/" or ":", and when there is neither, the whole rest is the host.
UrlParts splitUrl(std::string_view url) {
    UrlParts u;
    std::string_view rest = url;
    if (const auto p = rest.find("://"); p != std::string_view::npos) {
        u.scheme = lower(rest.substr(0, p));
        rest.remove_prefix(p + 3);
    }
    if (const auto q = rest.find('?'); q != std::string_view::npos) {
        u.query = std::string(rest.substr(q + 1));
        rest = rest.substr(0, q);
    }
    const auto he = rest.find_first_of("/:");
    u.host = std::string(rest.substr(0, he));
    rest = he == std::string_view::npos ? std::string_view() : rest.substr(he);
    if (!rest.empty() && rest.front() == ':') {
        rest.remove_prefix(1);
        long port = 0;
        std::size_t i = 0;
        // Digits are read until a non-digit or until the value reaches 100000. A value of 65536 or
        // more, or no digits at all, gives port 0. Anything left before the next "/" is skipped,
        // so ":8080x/a" gives 8080.
        while (i < rest.size() && rest[i] >= '0' && rest[i] <= '9' && port < 100000)
            port = port * 10 + (rest[i++] - '0');
        u.port = port > 0 && port < 65536 ? static_cast<int>(port) : 0;
        const auto slash = rest.find('/');
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
    }
    const auto last = rest.rfind('/');
    // With no "/" left, the whole rest is the file and the path stays empty.
    if (last == std::string_view::npos) {
        u.file = std::string(rest);
    } else {
        u.path = std::string(rest.substr(0, last + 1));
        u.file = std::string(rest.substr(last + 1));
    }
    return u;
}

// The scheme is written only when there is a host. There is always exactly one "/" before the file
// when the path lacks one, so host srv with an empty path and file f.zip gives srv/f.zip.
std::string absoluteUrl(const UrlParts& u) {
    std::string s;
    if (!u.scheme.empty() && !u.host.empty()) s = u.scheme + "://";
    s += u.host;
    if (u.port > 0) s += ":" + std::to_string(u.port);
    s += u.path;
    if (s.empty() || s.back() != '/') s += "/";
    s += u.file;
    if (!u.query.empty()) s += "?" + u.query;
    return s;
}

// Lines are split at '\n', leading blanks are dropped and the name is compared case-insensitively.
// The first matching line decides the result: "content-length : 1234\r" gives 1234, while
// "Content-Length: 12a" gives -1.
long long contentLength(std::string_view head) {
    std::size_t pos = 0;
    while (pos < head.size()) {
        auto end = head.find('\n', pos);
        if (end == std::string_view::npos) end = head.size();
        std::string_view line = head.substr(pos, end - pos);
        pos = end + 1;
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
        constexpr std::string_view name = "content-length";
        if (line.size() < name.size() || lower(line.substr(0, name.size())) != name) continue;
        line.remove_prefix(name.size());
        while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
        // After the name and any spaces a colon must follow, so a longer header name that starts
        // with the same letters is skipped.
        if (line.empty() || line.front() != ':') continue;
        line.remove_prefix(1);
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.remove_suffix(1);
        // At most 15 digits keeps the value below 10^15, so it cannot overflow a long long.
        if (line.empty() || line.size() > 15) return -1;
        long long v = 0;
        for (char c : line) {
            if (c < '0' || c > '9') return -1;
            v = v * 10 + (c - '0');
        }
        return v;
    }
    return -1;
}

Reply head(const UrlParts& url, const Limits& limits, const Progress& progress) {
    Reply r;
    if (url.scheme != "http" || url.host.empty()) {
        r.error = "La direccion no es http";
        return r;
    }
    initCurl();
    std::unique_ptr<CURL, EasyDeleter> e(curl_easy_init());
    if (!e) {
        r.error = "Error interno de la biblioteca HTTP";
        return r;
    }
    Transfer t;
    commonOptions(e.get(), t, limits);
    UrlParts target = url;
    target.scheme = "http";
    const std::string abs = absoluteUrl(target);
    curl_easy_setopt(e.get(), CURLOPT_URL, abs.c_str());
    // The request line carries the absolute URL instead of just the path.
    curl_easy_setopt(e.get(), CURLOPT_REQUEST_TARGET, abs.c_str());
    curl_easy_setopt(e.get(), CURLOPT_PROTOCOLS_STR, "http");
    // No body is asked for, which makes the request a HEAD.
    curl_easy_setopt(e.get(), CURLOPT_NOBODY, 1L);
    curl_easy_setopt(e.get(), CURLOPT_USERAGENT, "HTTP-Get-File-Size");
    // A HEAD reply is a few lines: a server that drips them gets no longer than this.
    curl_easy_setopt(e.get(), CURLOPT_TIMEOUT_MS, limits.connectMs + limits.idleMs);
    // "Accept:" with nothing after the colon removes curl's default Accept line. Each append
    // returns the new list head, which the owning pointer takes over.
    std::unique_ptr<curl_slist, SlistDeleter> headers(curl_slist_append(nullptr, "Accept:"));
    headers.reset(curl_slist_append(headers.release(), "Connection:close"));
    curl_easy_setopt(e.get(), CURLOPT_HTTPHEADER, headers.get());
    run(e.get(), t, limits, progress, r);
    return r;
}

Reply download(const std::string& url, const std::filesystem::path& file, long long expected,
               const Limits& limits, const Progress& progress) {
    Reply r;
    initCurl();
    std::unique_ptr<CURL, EasyDeleter> e(curl_easy_init());
    if (!e) {
        r.error = "Error interno de la biblioteca HTTP";
        return r;
    }
    // The name adds the process id, so two processes downloading the same file do not write into
    // one temporary file. For example, update.zip in process 4321 goes to
    // update.zip.4321.descarga, which sits in the target's folder for the rename.
    const std::filesystem::path temp =
        file.string() + "." + std::to_string(static_cast<long>(getpid())) + ".descarga";
    Transfer t;
    t.expected = expected;
    t.out = std::fopen(temp.string().c_str(), "wb");
    if (!t.out) {
        r.error = "No pudo crearse el archivo " + temp.string();
        return r;
    }
    commonOptions(e.get(), t, limits);
    curl_easy_setopt(e.get(), CURLOPT_URL, url.c_str());
    curl_easy_setopt(e.get(), CURLOPT_PROTOCOLS_STR, "http");
    curl_easy_setopt(e.get(), CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(e.get(), CURLOPT_WRITEDATA, &t);
    std::unique_ptr<curl_slist, SlistDeleter> headers(
        curl_slist_append(nullptr, "Connection: close"));
    curl_easy_setopt(e.get(), CURLOPT_HTTPHEADER, headers.get());
    run(e.get(), t, limits, progress, r);

    // The data is flushed and synced to disk, and the file is always closed. stored stays true
    // only if every one of these steps succeeds.
    bool stored = std::fflush(t.out) == 0;
    if (stored) stored = fsync(fileno(t.out)) == 0;
    stored = std::fclose(t.out) == 0 && stored;
    if (r.ok && !stored) {
        r.ok = false;
        r.error = "No pudo escribirse el archivo descargado";
    }
    // The body callback refuses only bytes beyond the expected size, so a body that is too short
    // is caught here.
    if (r.ok && expected >= 0 && r.bytes != expected) {
        r.ok = false;
        r.error = "El archivo llego incompleto (" + std::to_string(r.bytes) + " de " +
                  std::to_string(expected) + " bytes)";
    }
    std::error_code ec;
    if (r.ok) {
        std::filesystem::rename(temp, file, ec);
        if (ec) {
            r.ok = false;
            r.error = "No pudo reemplazarse " + file.string() + ": " + ec.message();
        }
    }
    // The temporary file is removed after any failure, including a cancel or a time-out. The
    // target is left as it was.
    if (!r.ok) std::filesystem::remove(temp, ec);
    return r;
}

} // namespace net
