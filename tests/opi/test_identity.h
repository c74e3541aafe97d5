#pragma once
// A throwaway signer: a fresh RSA key and a self-signed certificate for a
// common name, packed as a PKCS#12 file under a password (what an office that
// signs with a file would have), and the certificate as PEM for a verifier.
#include <string>

namespace opi_test {

struct TestIdentity {
    std::string pkcs12;          // the file's bytes
    std::string certificatePem;  // the certificate alone
};

// An RSA key unless `ecdsa` (P-256).
TestIdentity MakeTestIdentity(const std::string& commonName, const std::string& password, bool ecdsa = false);

// The flows of tests/opi/fixtures, read from the source tree.
std::string Fixture(const std::string& name);

}  // namespace opi_test
