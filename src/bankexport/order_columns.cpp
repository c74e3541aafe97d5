/*
 * Binds the columns of an orders dataset once, so that layouts read them without another lookup by
 * name. A missing required column throws while OrderColumns is built; a missing optional one stays
 * empty until it is dereferenced, directly or through Require.
 */
#include "bankexport/order_columns.h"

#include <exception>
#include <utility>

namespace bankexport {

// The lookup reads name_ because the parameter has already been moved from, so name_ must stay
// declared before field_.
OptionalColumn::OptionalColumn(platform::Dataset& data, std::string name)
    : data_(&data), name_(std::move(name)), field_(data.FindField(name_)) {}

const platform::Field& OptionalColumn::operator*() const {
    if (!field_) {
        // The dataset says which column of which file is missing, in its own words.
        static_cast<void>(data_->FieldByName(name_));
        // FieldByName throws for a name that FindField did not find, so control leaves on the line
        // above; this call keeps the branch from falling through to an empty field_.
        std::terminate();  // not reached: the file has no such column
    }
    return *field_;
}

// With wanted false a missing column raises nothing and the result is empty; with true the column
// goes through operator* and its error.
std::optional<platform::Field> OptionalColumn::If(bool wanted) const {
    if (!wanted) return std::nullopt;
    return **this;
}

// The kind picks the two names that differ: Mandato binds ID_MANDATO and TIPO_MAN, Reversale
// ID_REVERSALE and TIPO_REV.
OrderColumns::OrderColumns(platform::Dataset& orders, OrderKind kind)
    : id(orders.FieldByName(kind == OrderKind::Mandato ? "ID_MANDATO" : "ID_REVERSALE")),
      codMov(orders.FieldByName("COD_MOV")),
      importo(orders.FieldByName("IMPORTO")),
      ragSocBen(orders.FieldByName("RAG_SOC_BEN")),
      indirizzoBen(orders.FieldByName("INDIRIZZO_BEN")),
      comuneBen(orders.FieldByName("COMUNE_BEN")),
      capBen(orders.FieldByName("CAP_BEN")),
      tipo(orders, kind == OrderKind::Mandato ? "TIPO_MAN" : "TIPO_REV"),
      esercizio(orders, "ESERCIZIO_FIN"),
      dataEmissione(orders, "DATA_EMISSIONE"),
      dataScadenza(orders, "DATA_SCADENZA"),
      dataValuta(orders, "DATA_VALUTA"),
      importoBollo(orders, "IMPORTO_BOLLO"),
      bollo(orders, "BOLLO"),
      modPagam(orders, "MOD_PAGAM"),
      modPagamento(orders, "MOD_PAGAMENTO"),
      idCausale(orders, "ID_CAUSALE"),
      causale(orders, "CAUSALE"),
      dettaglioCausale(orders, "DETTAGLIO_CAUSALE"),
      idAnagrafica(orders, "ID_ANAGRAFICA"),
      codFiscBen(orders, "COD_FISC_BEN"),
      pivaBen(orders, "PIVA_BEN"),
      dataNascitaBen(orders, "DATA_NASCITA_BEN"),
      provBen(orders, "PROV_BEN"),
      quietanzanteBen(orders, "QUIETANZANTE_BEN"),
      abiBen(orders, "ABI_BEN"),
      cabBen(orders, "CAB_BEN"),
      numCcBen(orders, "NUM_CC_BEN"),
      cinBen(orders, "CIN_BEN"),
      cinIntBen(orders, "CIN_INT_BEN"),
      sprStatoBen(orders, "SPR_STATO_BEN"),
      ibanBen(orders, "IBAN_BEN"),
      inpdap(orders, "INPDAP"),
      abiIst(orders, "ABI_IST"),
      cabIst(orders, "CAB_IST"),
      numCcIst(orders, "NUM_CC_IST"),
      sommaRitenute(orders, "SOMMA_RITENUTE"),
      tipoRecord(orders, "TIPO_RECORD"),
      tipoFile(orders, "TIPOFILE"),
      stato(orders, "STATO"),
      cinint(orders, "CININT"),
      cin(orders, "CIN"),
      iban(orders, "IBAN"),
      estera(orders, "ESTERA"),
      cig(orders, "CIG"),
      cup(orders, "CUP"),
      durc(orders, "DURC") {}

}  // namespace bankexport
