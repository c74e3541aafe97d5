#pragma once
// The exporter's window, fmExpBancheMain: the lists of orders to choose, the
// identifiers the treasurer bank gave the school, "Controlla Dati" and
// "Confeziona Dati".
#include "platform/forms/form_table.h"

namespace bankexport {

extern const platform::forms::Form kMainForm;

}  // namespace bankexport
