/*
 * Builds and stores the TLS certificate and key the sandbox serves, using OpenSSL.
 * makeLoopbackIdentity generates a throw-away CA and a server certificate signed by it, both
 * through newKey and makeCertificate. loadIdentity reads a certificate and key from PEM files and
 * checks that they belong together. The writers put a certificate out as PEM, either over a given
 * file or into a fresh owner-only folder that removeCertificateFolder later deletes. OpenSSL
 * failures become std::runtime_error carrying OpenSSL's queued error text.
 */
#include "sandbox/tls_identity.h"

#include <openssl/bn.h>
#include <openssl/ec.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509v3.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace sandbox {
namespace {

// Takes the oldest error in OpenSSL's queue, so the text after the colon comes from OpenSSL and
// not from errno, even when the failure was a file that would not open.
[[noreturn]] void fail(const std::string& what) {
    char text[256] = {};
    ERR_error_string_n(ERR_get_error(), text, sizeof text);
    throw std::runtime_error(what + ": " + text);
}

void addExtension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // Setting both issuer and subject lets "hash" and "keyid:always" compute key identifiers from
    // their public keys, so the public key must already be on the certificate; for the self-signed
    // CA both are the same certificate.
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (!ext)
        fail("certificate extension");
    // Appends at the end (-1); X509_add_ext stores its own copy, so the extension made here is
    // freed straight after.
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

// Writes the certificate as PEM to an open file and closes it.
void writeAndClose(X509* certificate, FILE* f, const std::string& name) {
    // The file is closed even when writing failed, and a failing fclose counts too, since buffered
    // PEM text may only reach the file then.
    const bool ok = PEM_write_X509(f, certificate) == 1;
    if (std::fclose(f) != 0 || !ok)
        throw std::runtime_error("cannot write " + name);
}

}  // namespace

PkeyPtr newKey() {
    // P-256 keys take well under a millisecond; RSA would cost most of the start-up time.
    PkeyPtr key(EVP_EC_gen("P-256"));
    if (!key)
        fail("key generation");
    return key;
}

X509Ptr makeCertificate(EVP_PKEY* key, const char* commonName, X509* issuer, EVP_PKEY* issuerKey,
                        const char* altNames) {
    X509Ptr cert(X509_new());
    if (!cert)
        fail("certificate");
    // The version field counts from zero, so 2 means an X.509 v3 certificate, which the extensions
    // added below need.
    X509_set_version(cert.get(), 2);
    unsigned char serial[16];
    RAND_bytes(serial, sizeof serial);
    // Clearing the top bit of the first byte keeps the 128-bit serial positive once read as a
    // big-endian ASN.1 INTEGER.
    serial[0] &= 0x7f;
    BIGNUM* bn = BN_bin2bn(serial, sizeof serial, nullptr);
    BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert.get()));
    BN_free(bn);
    // A little back-dating keeps clients with a slightly different clock content.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    // notAfter is now plus 172800 seconds, two days; with notBefore an hour back, the whole span
    // is 49 hours.
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 2 * 24 * 3600);
    X509_set_pubkey(cert.get(), key);
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("Onboarding sandbox"), -1, -1,
                               0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
    // With no issuer the certificate signs itself, so its own subject becomes its issuer name and
    // the key passed in signs it.
    X509* signer = issuer ? issuer : cert.get();
    X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));
    if (!issuer) {
        // pathlen:0 lets this CA sign end-entity certificates such as the server one, but no
        // further CAs.
        addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE,pathlen:0");
        addExtension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
        addExtension(cert.get(), signer, NID_subject_key_identifier, "hash");
    } else {
        addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE");
        addExtension(cert.get(), signer, NID_key_usage, "critical,digitalSignature");
        addExtension(cert.get(), signer, NID_ext_key_usage, "serverAuth");
        addExtension(cert.get(), signer, NID_subject_alt_name, altNames);
        addExtension(cert.get(), signer, NID_authority_key_identifier, "keyid:always");
    }
    // Signing comes last because the signature covers every field and extension set above;
    // X509_sign answers zero on failure.
    if (X509_sign(cert.get(), issuer ? issuerKey : key, EVP_sha256()) == 0)
        fail("certificate signature");
    return cert;
}

TlsIdentity makeLoopbackIdentity() {
    // The CA is made first because the server certificate needs both its certificate and its key.
    PkeyPtr caKey = newKey();
    X509Ptr ca = makeCertificate(caKey.get(), "Onboarding sandbox CA");
    PkeyPtr key = newKey();
    X509Ptr cert = makeCertificate(key.get(), "127.0.0.1", ca.get(), caKey.get(),
                                   "IP:127.0.0.1,DNS:localhost");
    // caKey is freed when this function returns, so nothing more can be signed by this CA.
    return TlsIdentity{std::move(cert), std::move(key), std::move(ca)};
}

TlsIdentity loadIdentity(const std::string& certFile, const std::string& keyFile) {
    TlsIdentity identity;
    // Only the first PEM certificate in the file is read; anything after it, such as a chain, is
    // ignored.
    if (FILE* f = std::fopen(certFile.c_str(), "r")) {
        identity.certificate.reset(PEM_read_X509(f, nullptr, nullptr, nullptr));
        std::fclose(f);
    }
    // A file that will not open and a file holding no PEM certificate end in the same error.
    if (!identity.certificate)
        fail("cannot read the certificate " + certFile);
    if (FILE* f = std::fopen(keyFile.c_str(), "r")) {
        identity.key.reset(PEM_read_PrivateKey(f, nullptr, nullptr, nullptr));
        std::fclose(f);
    }
    if (!identity.key)
        fail("cannot read the private key " + keyFile);
    // Confirms the private key matches the certificate's public key before the pair is returned.
    if (X509_check_private_key(identity.certificate.get(), identity.key.get()) != 1) {
        fail("the private key does not match the certificate");
    }
    return identity;
}

void writeCertificatePem(X509* certificate, const std::string& file) {
    // Mode "w" truncates an existing file or creates a new one.
    FILE* f = std::fopen(file.c_str(), "w");
    if (!f)
        throw std::runtime_error("cannot write " + file);
    writeAndClose(certificate, f, file);
}

std::string writeCertificateInOwnFolder(X509* certificate, const std::string& parent) {
    const std::string pattern =
        (std::filesystem::path(parent) / "onboarding-sandbox-XXXXXX").string();
    // mkdtemp rewrites the trailing XXXXXX in place, so it needs a writable NUL-terminated buffer
    // rather than the string's own data.
    std::vector<char> folder(pattern.begin(), pattern.end());
    folder.push_back('\0');
    if (!::mkdtemp(folder.data()))
        throw std::runtime_error("cannot make a folder in " + parent + ": " + std::strerror(errno));
    const std::string file = std::string(folder.data()) + "/ca.pem";
    // O_EXCL with O_CREAT refuses any existing name and O_NOFOLLOW refuses a symbolic link, so the
    // file is newly made here with mode 0600.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    FILE* f = fd < 0 ? nullptr : ::fdopen(fd, "w");
    if (!f) {
        // errno is copied first because close and the removals below may overwrite it.
        const std::string reason = std::strerror(errno);
        if (fd >= 0)
            ::close(fd);
        // Passes the file path, not the folder, because removeCertificateFolder removes the folder
        // as the file's parent; a file not yet made is ignored.
        removeCertificateFolder(file);
        throw std::runtime_error("cannot write " + file + ": " + reason);
    }
    try {
        writeAndClose(certificate, f, file);
    } catch (...) {
        // The partly written file and its folder are removed before rethrowing, since the caller
        // gets no path to remove them with.
        removeCertificateFolder(file);
        throw;
    }
    return file;
}

bool removeCertificateFolder(const std::string& file) {
    std::error_code ignored;
    // Errors go to an ignored error_code, so a missing file or folder throws nothing; the folder
    // is removed only when empty, so the file has to go first.
    std::filesystem::remove(file, ignored);
    std::filesystem::remove(std::filesystem::path(file).parent_path(), ignored);
    // True once the folder can no longer be found.
    return !std::filesystem::exists(std::filesystem::path(file).parent_path(), ignored);
}

}  // namespace sandbox
