#include "sendflows/test_server/openssl_setup.h"

#include <openssl/ssl.h>

#include <stdexcept>

namespace flowstub {

void StartOpenSsl() {
    // The first call decides; later ones (and OpenSSL's own implicit one) change nothing.
    if (OPENSSL_init_ssl(OPENSSL_INIT_NO_LOAD_CONFIG, nullptr) != 1) throw std::runtime_error("OpenSSL did not start");
}

}  // namespace flowstub
