#pragma once
// Debian's xmlsec1, the independent verifier of what the programs sign.
#include <string>

#include "support/run_program.h"

namespace opi_test {

// xmlsec1 --verify of the file's signature number `n` (from 1), trusting the
// certificate `trustedPem` (a file), with only same-document references
// allowed and the XAdES properties' Id known. Linux only.
test_support::ProgramResult Xmlsec1Verify(const std::string& file, const std::string& trustedPem, int n);

}  // namespace opi_test
