#pragma once
// An Ed25519 key pair made for one test, and detached signatures of files with it,
// as the program archives are signed for the update server.
#include <openssl/evp.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace testing_rv {

class TestSigningKey {
public:
    TestSigningKey() {
        EVP_PKEY_CTX* c = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
        EVP_PKEY_keygen_init(c);
        EVP_PKEY_keygen(c, &mKey);
        EVP_PKEY_CTX_free(c);
    }
    ~TestSigningKey() { EVP_PKEY_free(mKey); }
    TestSigningKey(const TestSigningKey&) = delete;
    TestSigningKey& operator=(const TestSigningKey&) = delete;

    // The public key as the installation setting writes it: 64 hex digits.
    std::string publicHex() const {
        unsigned char raw[32];
        size_t len = sizeof raw;
        EVP_PKEY_get_raw_public_key(mKey, raw, &len);
        static const char* digits = "0123456789abcdef";
        std::string hex;
        for (size_t i = 0; i < len; ++i) {
            hex.push_back(digits[raw[i] >> 4]);
            hex.push_back(digits[raw[i] & 15]);
        }
        return hex;
    }

    // The 64-byte signature of the bytes.
    std::string sign(const std::string& bytes) const {
        EVP_MD_CTX* c = EVP_MD_CTX_new();
        EVP_DigestSignInit(c, nullptr, nullptr, nullptr, mKey);
        size_t len = 64;
        std::string sig(64, '\0');
        EVP_DigestSign(c, reinterpret_cast<unsigned char*>(sig.data()), &len,
                       reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
        EVP_MD_CTX_free(c);
        sig.resize(len);
        return sig;
    }

    std::string signFile(const std::filesystem::path& p) const {
        std::ifstream in(p, std::ios::binary);
        return sign(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    }

private:
    EVP_PKEY* mKey = nullptr;
};

} // namespace testing_rv
