/*
 * Downloads one file of the update server in two requests. A HEAD request first gets the announced
 * size, while a waiting callback can open the progress box and offer Cancel. A GET then fetches
 * the file with the meter scaled to that size. Each step gives up through a callback that returns
 * false.
 */
#include "update/download.h"

#include <algorithm>
#include <chrono>

namespace update {

namespace {
const char* const kTitle = "Por favor espere";
const char* const kText = "Actualizando...";
} // namespace

long long GET_FILE_SIZE(const std::string& url, const Settings& settings,
                        const std::function<bool()>& waiting) {
    const net::UrlParts parts = net::splitUrl(url);
    const net::Reply r = net::head(parts, settings.limits, [&](long long) {
        // The byte count is ignored. Without a waiting callback the request is never abandoned.
        return waiting ? waiting() : true;
    });
    if (!r.ok) return 0;
    // A missing or negative Content-Length becomes 0, which callers treat as failure.
    return std::max(0LL, net::contentLength(r.head));
}

bool WFSAVEURL(const std::string& url, const std::filesystem::path& file, ProgressBox& meter,
               long long progressSize, const Settings& settings, long long expected) {
    std::string u = url;
    std::string head = u.substr(0, 4);
    std::transform(head.begin(), head.end(), head.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (head != "HTTP") u = "http://" + u;
    int shown = 1;
    if (progressSize > 0) meter.setPosition(shown);
    const net::Reply r = net::download(u, file, expected, settings.limits, [&](long long bytes) {
        if (progressSize > 0) {
            // Example: with progressSize 1000, 500 bytes give 500*100/1000+1 = 51, and 1000 bytes
            // give 101, which is capped at 100.
            const long long pos = std::min<long long>(100, bytes * 100 / progressSize + 1);
            if (pos != shown) {
                shown = static_cast<int>(pos);
                meter.setPosition(shown);
            }
        }
        // Returning false from poll, after Cancel, stops the transfer.
        return meter.poll();
    });
    return r.ok;
}

bool DESCARGAARCHIVOURL(const std::string& url, const std::filesystem::path& file,
                        ProgressBox& box, const Settings& settings) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    bool shown = false;
    // A server that takes its time to answer gets the box, so the wait shows and
    // can be cancelled; a quick answer (or a refusal) shows nothing.
    const long long size = GET_FILE_SIZE(url, settings, [&] {
        if (!shown && Clock::now() - start >= settings.boxDelay) {
            box.open(kTitle, kText, 0); // no total yet: a busy meter
            shown = true;
        }
        return shown ? box.poll() : true;
    });
    if (size == 0) {
        if (shown) box.close();
        return false;
    }
    // Calling open a second time, when the busy box is already shown, only switches it to a meter
    // with total 100.
    box.open(kTitle, kText, 100);
    // The announced size is also the expected length, so a short body does not replace the file.
    const bool ok = WFSAVEURL(url, file, box, size, settings, size);
    box.close();
    return ok;
}

} // namespace update
