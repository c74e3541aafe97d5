#pragma once
// The columns of MANDATI.xml / REVERSALI.xml that the layouts read, bound
// once when the file is loaded. Every layout reads the required ones, so a
// file without one is refused at once with the dataset's own error
// ("Campo 'COD_MOV' non trovato nel dataset ..."). The others are read by
// some layouts only, and the host leaves some of them out of some files
// (REVERSALI.xml has no QUIETANZANTE_BEN for most banks): a layout names the
// ones it reads with Require before it writes anything, and the same error
// then names the first that is missing.
#include <optional>
#include <string>

#include "bankexport/order_kind.h"
#include "platform/datasets/dataset.h"

namespace bankexport {

// A column only some layouts read.
class OptionalColumn {
public:
    OptionalColumn(platform::Dataset& data, std::string name);
    bool Present() const { return field_.has_value(); }
    // The column; the dataset's error naming it and the file when the file has none.
    const platform::Field& operator*() const;
    const platform::Field* operator->() const { return &**this; }
    // The column when wanted (the same error when it is missing), else nothing.
    std::optional<platform::Field> If(bool wanted) const;

private:
    platform::Dataset* data_;
    std::string name_;
    std::optional<platform::Field> field_;
};

// Throws the error of the first column the file lacks.
template <class... Columns>
void Require(const Columns&... columns) {
    (static_cast<void>(*columns), ...);
}

struct OrderColumns {
    OrderColumns(platform::Dataset& orders, OrderKind kind);

    // Read by every layout.
    platform::Field id;  // ID_MANDATO / ID_REVERSALE
    platform::Field codMov, importo, ragSocBen, indirizzoBen, comuneBen, capBen;

    // Read by some layouts.
    OptionalColumn tipo;  // TIPO_MAN / TIPO_REV
    OptionalColumn esercizio, dataEmissione, dataScadenza, dataValuta, importoBollo, bollo, modPagam,
        modPagamento, idCausale, causale, dettaglioCausale, idAnagrafica, codFiscBen, pivaBen, dataNascitaBen,
        provBen, quietanzanteBen, abiBen, cabBen, numCcBen, cinBen, cinIntBen, sprStatoBen, ibanBen, inpdap,
        abiIst, cabIst, numCcIst, sommaRitenute, tipoRecord, tipoFile, stato, cinint, cin, iban, estera, cig,
        cup, durc;
};

}  // namespace bankexport
