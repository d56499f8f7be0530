// The certificate the sandbox serves: made at start (a throw-away CA and a loopback server
// certificate signed by it) or loaded from files the caller gives.
#pragma once

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <memory>
#include <string>

namespace sandbox {

struct X509Free {
    void operator()(X509* x) const { X509_free(x); }
};
struct PkeyFree {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
using X509Ptr = std::unique_ptr<X509, X509Free>;
using PkeyPtr = std::unique_ptr<EVP_PKEY, PkeyFree>;

struct TlsIdentity {
    X509Ptr certificate;  // what the server presents
    PkeyPtr key;
    X509Ptr issuer;  // the CA that signed it; empty when a given certificate is served
};

// A new P-256 key. Throws std::runtime_error when OpenSSL fails.
PkeyPtr newKey();

// A certificate for `key`, valid from an hour ago for two days. Without an `issuer` it is a CA
// signed by `key` itself; with one, a server certificate for `altNames` (a subjectAltName line,
// "IP:127.0.0.1,DNS:localhost") signed by `issuerKey`. Throws std::runtime_error.
X509Ptr makeCertificate(EVP_PKEY* key, const char* commonName, X509* issuer = nullptr,
                        EVP_PKEY* issuerKey = nullptr, const char* altNames = nullptr);

// A new CA and a server certificate for IP 127.0.0.1 and DNS localhost, valid for two days.
// Throws std::runtime_error when OpenSSL fails.
TlsIdentity makeLoopbackIdentity();

// Loads a PEM certificate and its PEM private key. Throws std::runtime_error.
TlsIdentity loadIdentity(const std::string& certFile, const std::string& keyFile);

// Writes one certificate as PEM, replacing the file. Throws std::runtime_error.
void writeCertificatePem(X509* certificate, const std::string& file);

// Writes one certificate as PEM into "ca.pem" of a new folder under `parent`, made with mkdtemp:
// owner-only, under a name no one could foresee, so no link can wait there to be followed; the
// file itself is made anew, never through a link. Answers the file's path. Throws
// std::runtime_error.
std::string writeCertificateInOwnFolder(X509* certificate, const std::string& parent);

// Removes a file that writeCertificateInOwnFolder wrote, and its folder. Quiet about what has
// gone already; false when something is left.
bool removeCertificateFolder(const std::string& file);

}  // namespace sandbox
