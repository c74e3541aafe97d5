/*
 * Reads the type-level expense file into memory once, when either lookup is first called, and
 * answers later calls from there. Load walks the dataset in index order and appends each record to
 * a vector, while a map takes the pair of project and type to a position in that vector. Both
 * lookups therefore depend on the index being set before the walk starts.
 */
#include "miurexport/type_level_lines.h"

#include <optional>

#include "miurexport/input_errors.h"
#include "platform/datasets/dataset.h"

namespace miurexport {
namespace {

// The separator keeps number and text apart: without it, project 1 with type "23" and project 12
// with type "3" would both give "123".
std::string Key(int64_t idProg, const std::string& codTipo) { return std::to_string(idProg) + '\x1f' + codTipo; }

}  // namespace

void TipologieSpesa::Load() {
    platform::Dataset file = platform::Dataset::LoadFromFile("ischfin_uscite_g.xml");
    file.SetIndexFieldNames("ID_PROG;ID_IMPORTO");
    const platform::Field idProg = file.FieldByName("ID_PROG");
    const platform::Field idImporto = file.FieldByName("ID_IMPORTO");
    const platform::Field codTipo = file.FieldByName("COD_TIPO");
    const platform::Field codConto = file.FieldByName("COD_CONTO");
    const platform::Field importo = file.FieldByName("IMPORTO");
    std::optional<platform::Field> previsione, anno;
    if (withForecast_) {
        previsione = file.FieldByName("IMPORTO_PREVISIONE");
        anno = file.FieldByName("ANNO_PREVISIONE");
    }
    lines_.reserve(static_cast<size_t>(file.RecordCount()));
    ReadingFile(file.SourceName(), [&] {
        for (file.First(); !file.Eof(); file.Next()) {
            RigaTipologia line;
            line.IdImporto = idImporto.AsInteger();
            line.CodTipo = codTipo.AsString();
            line.CodConto = codConto.AsString();
            line.Importo = importo.AsFloat();
            if (withForecast_) {
                line.ImportoPrevisione = previsione->AsFloat();
                line.AnnoPrevisione = anno->AsInteger();
            }
            // emplace leaves an existing key untouched, so a repeated project and type keeps its
            // first line. The size before push_back is the position this line is about to take.
            firstByKey_.emplace(Key(idProg.AsInteger(), line.CodTipo), lines_.size());
            lines_.push_back(std::move(line));
        }
    });
    loaded_ = true;
}

const RigaTipologia* TipologieSpesa::Find(int64_t idProg, const std::string& codTipo) {
    if (!loaded_) Load();
    auto found = firstByKey_.find(Key(idProg, codTipo));
    // The vector stops growing once it is loaded, so the returned pointer is not moved by later
    // lookups.
    return found == firstByKey_.end() ? nullptr : &lines_[found->second];
}

int64_t TipologieSpesa::UltimoIdImporto() {
    if (!loaded_) Load();
    return lines_.empty() ? 0 : lines_.back().IdImporto;
}

}  // namespace miurexport
