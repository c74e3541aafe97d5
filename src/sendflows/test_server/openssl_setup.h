#pragma once

namespace flowstub {

// Starts OpenSSL without its configuration file. The stand-in needs nothing
// from it, and on Windows the file's place is a folder of the machine that
// built the library, which any user of the test machine could create.
void StartOpenSsl();

}  // namespace flowstub
