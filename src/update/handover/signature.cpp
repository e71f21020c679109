/*
 * Checks an Ed25519 detached signature of a file with OpenSSL. The key arrives as hexadecimal text
 * and is turned into 32 raw bytes. The signature file must hold exactly 64 bytes, and the signed
 * file is read whole into memory before the single verify call.
 */
#include "update/handover/signature.h"

#include <openssl/evp.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#ifndef RV_UPDATE_PUBKEY
#error "RV_UPDATE_PUBKEY must be defined by the build (the key program archives are signed with)"
#endif

namespace update {

namespace {

bool readAll(const std::filesystem::path& p, std::vector<unsigned char>& out) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // An empty file still gives true with an empty vector; only a stream error counts as failure.
    return !in.bad();
}

bool fromHex(const std::string& hex, std::vector<unsigned char>& out) {
    // Two hex digits make one byte, so an odd length can never be decoded.
    if (hex.size() % 2) return false;
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    out.clear();
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int hi = digit(hex[i]), lo = digit(hex[i + 1]);
        if (hi < 0 || lo < 0) return false;
        // Example: "3f" gives 3*16 + 15 = 63.
        out.push_back(static_cast<unsigned char>(hi * 16 + lo));
    }
    return true;
}

} // namespace

std::string PROGRAMKEY() {
    return RV_UPDATE_PUBKEY;
}

bool VERIFICAFIRMA(const std::filesystem::path& file, const std::filesystem::path& sigFile,
                   const std::string& publicKeyHex) {
    std::vector<unsigned char> key, sig, data;
    // Each size check runs before any OpenSSL object is created.
    if (!fromHex(publicKeyHex, key) || key.size() != 32) return false;
    if (!readAll(sigFile, sig) || sig.size() != 64) return false;
    if (!readAll(file, data)) return false;
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> pkey(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, key.data(), key.size()),
        EVP_PKEY_free);
    if (!pkey) return false;
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    // Ed25519 takes no separate digest, so the digest type is null and the one-shot
    // EVP_DigestVerify signs over the raw data.
    if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, pkey.get()) != 1)
        return false;
    // Only a return of 1 counts as valid; 0 and negative error codes both give false.
    return EVP_DigestVerify(ctx.get(), sig.data(), sig.size(), data.data(), data.size()) == 1;
}

} // namespace update
