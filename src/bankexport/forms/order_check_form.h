#pragma once
// The report of "Controlla Dati", fmControlloDati: one row per problem found
// (list, kind and number of the order, field, value, problem), sortable by
// any column, with "Copia" (also CTRL+C in the grid), "Salva CSV..." and "Chiudi".
#include "platform/forms/form_table.h"

namespace bankexport {

extern const platform::forms::Form kOrderCheckForm;

}  // namespace bankexport
