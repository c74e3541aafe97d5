#include "miurexport/staff_cost_model.h"

#include "platform/errors.h"

namespace miurexport {

std::string CodiceEmolumento(std::string_view) { throw platform::AppError("non ancora disponibile"); }

void ScriviModelloM(platform::TextFileWriter&, platform::Dataset&, const std::string&, const std::string&) {
    throw platform::AppError("non ancora disponibile");
}

Outcome RigeneraModelloM(ExportState&, platform::Dataset&, platform::Ui&) {
    throw platform::AppError("non ancora disponibile");
}

void SostituisciModelloM(const ExportState&, platform::Ui&) { throw platform::AppError("non ancora disponibile"); }

}  // namespace miurexport
