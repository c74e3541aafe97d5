#pragma once
// libzip's failures in the programs' language: an Italian reason for the
// common codes, followed by the library's own (English) text for support.
#include <string>

#include <zip.h>

namespace shared {

// "spazio su disco esaurito (Write error: No space left on device)".
std::string ZipErrorText(zip_error_t* error);
std::string ZipErrorText(int zipCode, int systemCode);

}  // namespace shared
