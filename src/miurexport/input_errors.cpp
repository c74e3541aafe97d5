/*
 * Words an input error so that it names its file once, even when the detail already quotes it.
 */
#include "miurexport/input_errors.h"

namespace miurexport {

std::string InputFileError(std::string_view file, std::string_view detail) {
    const std::string quoted = "\"" + std::string(file) + "\"";
    if (detail.find(quoted) != std::string_view::npos) return std::string(detail);
    return "Errore nel file " + quoted + ": " + std::string(detail);
}

}  // namespace miurexport
