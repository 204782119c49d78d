/*
 * Makes short-lived P-256 certificates in memory with OpenSSL. The constructor creates a
 * self-signed root, signs one server certificate with it, and keeps only the root's PEM text and
 * the server's certificate and key. newCertificate does both jobs: without an issuer it makes a
 * root, with one it makes a certificate that chains to it. Failures to make a key, an extension or
 * a signature throw.
 */
#include "platform/net/testserver/TestCertificateAuthority.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <stdexcept>

namespace platform::testserver {

namespace {

EVP_PKEY* newKey() {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    if (!key) throw std::runtime_error("cannot make a test key");
    return key;
}

void addExtension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // The context gives OpenSSL both certificates, because "hash" is computed from the subject's
    // public key and "keyid" is read from the issuer. The public key must therefore be set before
    // extensions are added.
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (!ext) throw std::runtime_error("cannot make a certificate extension");
    X509_add_ext(cert, ext, -1);
    // X509_add_ext stored a copy, so this one is still ours to free.
    X509_EXTENSION_free(ext);
}

X509* newCertificate(const char* commonName, EVP_PKEY* key, X509* issuer, EVP_PKEY* issuerKey, long serial, bool isCa) {
    X509* cert = X509_new();
    // The field counts from zero: 2 means X.509 version 3, which extensions require.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), serial);
    // Starting an hour in the past keeps the certificate valid for a clock that runs slightly
    // behind.
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 7L * 24 * 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
    X509_set_issuer_name(cert, issuer ? X509_get_subject_name(issuer) : name);
    X509* issuerCert = issuer ? issuer : cert;
    if (isCa) {
        addExtension(cert, issuerCert, NID_basic_constraints, "critical,CA:TRUE");
        addExtension(cert, issuerCert, NID_key_usage, "critical,keyCertSign,cRLSign");
        // The authority key identifier of the server certificate is copied from this one.
        addExtension(cert, issuerCert, NID_subject_key_identifier, "hash");
    } else {
        addExtension(cert, issuerCert, NID_basic_constraints, "critical,CA:FALSE");
        addExtension(cert, issuerCert, NID_key_usage, "critical,digitalSignature");
        addExtension(cert, issuerCert, NID_ext_key_usage, "serverAuth");
        addExtension(cert, issuerCert, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
        addExtension(cert, issuerCert, NID_authority_key_identifier, "keyid");
    }
    if (!X509_sign(cert, issuerKey, EVP_sha256())) throw std::runtime_error("cannot sign");
    return cert;
}

std::string pem(X509* cert) {
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, cert);
    char* data = nullptr;
    long n = BIO_get_mem_data(bio, &data);
    // The bytes belong to the BIO and have no terminator, so they are copied by length before it
    // is freed.
    std::string out(data, static_cast<size_t>(n));
    BIO_free(bio);
    return out;
}

}  // namespace

TestCertificateAuthority::TestCertificateAuthority() {
    EVP_PKEY* caKey = newKey();
    X509* ca = newCertificate("Dialer Test CA", caKey, nullptr, caKey, 1, true);
    caPem_ = pem(ca);
    serverKey_ = newKey();
    serverCert_ = newCertificate("127.0.0.1", serverKey_, ca, caKey, 2, false);
    X509_free(ca);
    // The signing key ends here, so this authority can issue nothing further; the server
    // certificate and key stay owned by the object.
    EVP_PKEY_free(caKey);
}

const TestCertificateAuthority& TestCertificateAuthority::instance() {
    // Never deleted, so the raw pointers it hands out stay valid until the process ends.
    static const TestCertificateAuthority* authority = new TestCertificateAuthority;
    return *authority;
}

std::string TestCertificateAuthority::untrustedCaPem() {
    static const std::string text = [] {
        EVP_PKEY* key = newKey();
        X509* ca = newCertificate("Dialer Untrusted CA", key, nullptr, key, 1, true);
        std::string out = pem(ca);
        X509_free(ca);
        EVP_PKEY_free(key);
        return out;
    }();
    return text;
}

}  // namespace platform::testserver
