#pragma once
// The type-level file "ischfin_uscite_g.xml": one line per project and
// expense type. Expense rows whose amount was entered on the type rather than
// on an account are looked up here. The file is read on the first lookup
// (never when no row needs it) and indexed by project and type.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace miurexport {

struct RigaTipologia {
    int64_t IdImporto = 0;
    std::string CodTipo;
    std::string CodConto;
    double Importo = 0;
    double ImportoPrevisione = 0;  // read only with the forecast fields
    int64_t AnnoPrevisione = 0;
};

class TipologieSpesa {
public:
    // `withForecast`: also read IMPORTO_PREVISIONE and ANNO_PREVISIONE.
    explicit TipologieSpesa(bool withForecast) : withForecast_(withForecast) {}

    // The first line, in the order ID_PROG then ID_IMPORTO, with that project
    // key and that COD_TIPO (equal text); nullptr when none.
    const RigaTipologia* Find(int64_t idProg, const std::string& codTipo);
    // ID_IMPORTO of the last line in that order (0 when the file has none):
    // where a search that found nothing leaves the reader.
    int64_t UltimoIdImporto();

private:
    void Load();

    bool withForecast_;
    bool loaded_ = false;
    std::vector<RigaTipologia> lines_;
    std::unordered_map<std::string, size_t> firstByKey_;
};

}  // namespace miurexport
