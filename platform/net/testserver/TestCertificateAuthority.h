#pragma once
// A certificate authority made once per process for loopback HTTPS servers, and the
// server certificate it signs for 127.0.0.1 and localhost.
#include <string>

typedef struct x509_st X509;
typedef struct evp_pkey_st EVP_PKEY;

namespace platform::testserver {

class TestCertificateAuthority {
public:
    static const TestCertificateAuthority& instance();
    // The authority's certificate (PEM): the trust anchor for clients.
    const std::string& caPem() const { return caPem_; }
    X509* serverCertificate() const { return serverCert_; }
    EVP_PKEY* serverKey() const { return serverKey_; }
    // A second, unrelated authority's certificate: a client trusting only it must refuse
    // the test servers.
    static std::string untrustedCaPem();

private:
    TestCertificateAuthority();
    std::string caPem_;
    X509* serverCert_ = nullptr;
    EVP_PKEY* serverKey_ = nullptr;
};

}  // namespace platform::testserver
