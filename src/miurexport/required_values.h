#pragma once
// Whole numbers an export cannot do without (the financial year of
// "itsprgan.xml", the reference month of "mese.xml"). Read as they come, a
// null year becomes 0 and ends much later in an impossible date or an archive
// named "vidcons0.zip"; read here, the person is told which file and which
// field to correct.
#include "platform/datasets/dataset.h"

namespace miurexport {

// The years a date can hold: the financial year names dates and archives.
inline constexpr int kPrimoAnno = 1;
inline constexpr int kUltimoAnno = 9999;

// The value of `field` in the current record of `file`, from `min` to `max`.
// AppError naming the file and the field when the file has no record, the
// value is null or empty, is not a whole number, or lies outside the range.
int InteroRichiesto(platform::Dataset& file, const char* field, int min, int max);

}  // namespace miurexport
