#pragma once
// The detached signature of the program archive: 64 bytes of Ed25519 over the whole
// archive file, in "rerevoru.zip.sig" beside it. The public key is a setting of the
// installation, written as the 64 hexadecimal digits of its 32 bytes.
#include <filesystem>
#include <string>

namespace update {

// The public key this installation accepts (empty when none was set at build time).
std::string PROGRAMKEY();

// Is sigFile a valid signature of file under the key? A missing or unreadable file,
// a key that is not 64 hex digits or a signature of the wrong size gives false.
bool VERIFICAFIRMA(const std::filesystem::path& file, const std::filesystem::path& sigFile,
                   const std::string& publicKeyHex);

} // namespace update
