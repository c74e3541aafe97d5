#pragma once
// The exporter's window, fmExpMIURMain: a status strip, the page control
// whose pages (tabs hidden) hold the choices of each mode, and the strip with
// the version and "Confeziona Dati".
#include "platform/forms/form_table.h"

namespace miurexport {

extern const platform::forms::Form kMainForm;

}  // namespace miurexport
