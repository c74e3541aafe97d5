/*
 * Runs xmlsec1 on one signature of a file and hands the result back unjudged; the parentheses in
 * the XPath make `n` count signatures across the whole document, not among the children of one
 * parent.
 */
#include "xmlsec1_verify.h"

namespace opi_test {

test_support::ProgramResult Xmlsec1Verify(const std::string& file, const std::string& trustedPem, int n) {
    test_support::ProgramRun run;
    run.program = "/usr/bin/xmlsec1";
    run.arguments = {"--verify", "--enabled-reference-uris", "empty,same-doc", "--id-attr:Id",
                     "http://uri.etsi.org/01903/v1.3.2#:SignedProperties", "--trusted-pem", trustedPem, "--node-xpath",
                     "(//*[local-name()='Signature' and namespace-uri()='http://www.w3.org/2000/09/xmldsig#'])[" +
                         std::to_string(n) + "]",
                     file};
    return test_support::RunProgram(run);
}

}  // namespace opi_test
