#pragma once
// The cancel of an archive step ends a ministry export with its own error.
// The archives themselves are built beside their place and put there whole
// (shared/archive_in_progress.h).
#include <string>

#include "shared/archive_in_progress.h"
#include "shared/zip.h"

namespace miurexport {

// Throws the error that ends an operation whose archive work the person
// cancelled in the progress window, when `zip` reports that cancel.
void ThrowIfArchiveCancelled(const shared::TZip& zip, const std::string& target);

}  // namespace miurexport
