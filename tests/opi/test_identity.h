#pragma once
// A throwaway signer: a fresh RSA key and a self-signed certificate for a
// common name, packed as a PKCS#12 file under a password (what an office that
// signs with a file would have), and the certificate as PEM for a verifier.
#include <string>

namespace opi_test {

struct TestIdentity {
    std::string pkcs12;          // the file's bytes
    std::string certificatePem;  // the certificate alone
    std::string certificateDer{};
};

struct IdentityOptions {
    bool ecdsa = false;     // a P-256 key, else RSA 2048
    std::string keyUsage{};   // the key usage extension as OpenSSL writes it ("critical,nonRepudiation"), "" none
    std::string subjectOrganization{};  // an O in the subject, before the CN as issuers write it, "" none
};

TestIdentity MakeTestIdentity(const std::string& commonName, const std::string& password, const IdentityOptions& options = {});

// The flows of tests/opi/fixtures, read from the source tree.
std::string Fixture(const std::string& name);

}  // namespace opi_test
