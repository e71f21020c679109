#pragma once
// Fetching one file of the update server: its size first, then the file itself
// inside the progress box.
#include "update/progressbox.h"
#include "update/settings.h"

#include <filesystem>
#include <functional>
#include <string>

namespace update {

// The size the server announces for the URL (a 2xx reply to the HEAD request with a
// Content-Length), or 0 when it cannot be had. `waiting` is called while the request
// waits; answering false abandons it.
long long GET_FILE_SIZE(const std::string& url, const Settings& settings,
                        const std::function<bool()>& waiting = {});

// Fetches the URL into file while moving the box's meter (total 100, position
// bytes / progressSize * 100 + 1); Cancel stops the transfer. The file is replaced
// only by a complete 2xx body of `expected` bytes (any size when negative).
bool WFSAVEURL(const std::string& url, const std::filesystem::path& file, ProgressBox& meter,
               long long progressSize, const Settings& settings, long long expected = -1);

// GET_FILE_SIZE, then, when it is not 0, WFSAVEURL inside the progress box "Por favor
// espere" / "Actualizando...", its meter scaled to the announced size. The box also
// shows while the size request waits longer than settings.boxDelay. True when the
// file was fetched whole; shows no message.
bool DESCARGAARCHIVOURL(const std::string& url, const std::filesystem::path& file,
                        ProgressBox& box, const Settings& settings);

} // namespace update
