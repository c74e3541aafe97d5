/*
 * Copies the orders of a list from the host's columns into two datasets shaped like the ministry
 * records, from which the writer later renders its lines. StageListOrders handles mandati, then
 * reversali; for each kind the dataset is created, its total in context.run is reset, and one
 * record per listed order is appended, filled and posted. StageCommon fills what both kinds share,
 * and the mandati then get their payment, stamp-duty and bank fields, some of them only when the
 * mode's options ask. Host texts pass through StagedRecord, so that an active field watch sees
 * them before the dataset cuts them.
 */
#include "bankexport/layouts/miur_staging.h"

#include "bankexport/layouts/field_values.h"
#include "bankexport/code_lookups.h"
#include "bankexport/layouts/record_layout.h"
#include "bankexport/order_columns.h"
#include "platform/text/encoding.h"
#include "platform/errors.h"
#include "platform/text/numtext.h"

namespace bankexport {
namespace {

using platform::Dataset;
using platform::Field;
using platform::FieldDef;

// The fields every staging dataset opens with (up to Cod_Voce).
std::vector<FieldDef> LeadingDefs() {
    // The names must match those StagedOrderFields looks up, and the text sizes equal the record
    // widths: CodMecc holds 10 characters for positions 18 to 27.
    return {FieldDef::Text("Tipo_Record", 2),  FieldDef::Text("Tipo_File", 2),  FieldDef::Integer("Identificativo"),
            FieldDef::Text("ABI_Ist", 5),      FieldDef::Text("CodMecc", 10),   FieldDef::Integer("Es_Finanziario"),
            FieldDef::Integer("Progressivo"),  FieldDef::Integer("Es_Provenienza"), FieldDef::Text("Data", 8),
            FieldDef::Text("Cod_Agg", 3),      FieldDef::Text("Cod_Voce", 3)};
}

// The beneficiary (payer) fields, from Rag_Sociale to Cod_Fisc_PIVA_Ben.
std::vector<FieldDef> PartyDefs() {
    // The sizes equal the widths of these fields in both record tables, so a text that is too long
    // is already cut at staging, where the check can report it.
    return {FieldDef::Text("Rag_Sociale", 60),      FieldDef::Text("Data_Nascita", 8),
            FieldDef::Text("Comune_Nascita", 30),   FieldDef::Text("Provincia_Nascita", 2),
            FieldDef::Text("Sesso_Ben", 1),         FieldDef::Text("Indirizzo_Ben", 50),
            FieldDef::Text("Comune_Ben", 30),       FieldDef::Text("Cap_Ben", 5),
            FieldDef::Text("Sigla_Prov_Ben", 2),    FieldDef::Text("Cod_Fisc_PIVA_Ben", 16)};
}

void Append(std::vector<FieldDef>& to, std::vector<FieldDef> more) {
    to.insert(to.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}

// The columns of MANDATI.xml and REVERSALI.xml that both kinds of order stage.
const OrderColumns& StagedColumns(HostOrders& host) {
    // This list mirrors the optional columns that StageCommon dereferences. A further one used
    // there has to be added here, or it would be dereferenced untested.
    const OrderColumns& c = host.Columns();
    Require(c.tipo, c.tipoRecord, c.tipoFile, c.abiIst, c.esercizio, c.dataEmissione, c.causale, c.dettaglioCausale,
            c.idAnagrafica, c.codFiscBen, c.pivaBen, c.dataNascitaBen, c.provBen);
    return c;
}

// The staged record of one order. A text longer than its staged field is
// cut by the dataset: the order check (when one listens) hears of it under
// the staged field's name.
struct StagedRecord {
    const char* table;  // "csMandati_MIUR"
    RecordSubject subject;
    FieldWatch* watch = ActiveFieldWatch();

    void SetText(const Field& to, const std::string& value) const {
        // Reports the full value along with the field's size before storing it, because after
        // SetString the part beyond that size is gone: a 75-character name for the 60 of
        // Rag_Sociale is reported whole.
        if (watch != nullptr) watch->Field({table, to.Name(), 0, to.Size(), FieldCheck::None}, value, subject);
        to.SetString(value);
    }

    // Copies a host value into a staged field of its own kind: texts as text,
    // integers as integers, null stays null.
    void Copy(const Field& to, const Field& from) const {
        // Returning leaves the field unset, which counts on the record being newly appended.
        if (from.IsNull()) return;
        switch (to.Type()) {
            case platform::FieldType::String: SetText(to, from.AsString()); return;
            case platform::FieldType::Float: to.SetFloat(from.AsFloat()); return;
            // Covers the integer columns, ESTERA's Int16 included. A staged column of another kind
            // would also land here and be read as an integer.
            default: to.SetInteger(from.AsInteger()); return;
        }
    }
};

// What the staging tables are called where the check names them.
const char* const kStagedMandati = "csMandati_MIUR";
const char* const kStagedReversali = "csReversali_MIUR";

// The identifier as typed is the bank's number for the school: a text that
// is not a whole number stops the export, saying which value is wrong (the
// window lets only digits through, but Banca.ini and batch mode need not).
// The modes without a school identifier leave the field empty.
void StageSchoolIdentifier(const Field& to, const std::string& identifier) {
    if (platform::Trim(identifier).empty()) return;
    int64_t value = 0;
    if (!platform::TryStrToInt64(identifier, value)) {
        throw platform::ConversionError("L'identificativo scuola \"" + identifier +
                                        "\" non è un numero intero valido.");
    }
    // Stored as a number, so leading zeros are not kept: "00012345" becomes 12345, and reaching
    // the eight positions is left to the padding of the record field.
    to.SetInteger(value);
}

// The fields both kinds of order fill in the same way.
StagedRecord RecordOf(OrderKind kind, const OrderColumns& from) {
    const bool mandato = kind == OrderKind::Mandato;
    StagedRecord record{mandato ? kStagedMandati : kStagedReversali, {}};
    // The subject is built just for a listening watch. Without one it stays empty, which does not
    // matter because SetText then does not read it.
    if (record.watch != nullptr) record.subject = OrderSubject(mandato, from.codMov.AsString());
    return record;
}

// Expects the host on the order being staged and `to` on a record that was appended but not yet
// posted; the caller does both steps.
void StageCommon(ListContext& context, OrderKind kind, const OrderColumns& from, const StagedOrderFields& to) {
    const RunValues& run = context.run;
    const int64_t id = from.id.AsInteger();
    const StagedRecord record = RecordOf(kind, from);
    record.Copy(to.tipoRecord, *from.tipoRecord);
    record.Copy(to.tipoFile, *from.tipoFile);
    StageSchoolIdentifier(to.identificativo, run.schoolIdentifier);
    record.Copy(to.abiIst, *from.abiIst);
    record.SetText(to.codMecc, run.schoolCode);
    to.esFinanziario.SetInteger(from.esercizio->AsInteger());
    to.progressivo.SetInteger(from.codMov.AsInteger());
    // Es_Finanziario above takes the order's own year, while the origin year is looked up from the
    // order's id and type.
    to.esProvenienza.SetInteger(OriginYear(context.data.tables, id, from.tipo->AsInteger()));
    // 5 March 2024 is staged as "20240305". A null date is staged as "0", not as null; the birth
    // date below behaves the same.
    to.data.SetString(DateField("yyyymmdd", *from.dataEmissione));
    const auto [aggregate, item] = ClassificationCodes(context.data.tables, kind, id);
    record.SetText(to.codAgg, aggregate);
    record.SetText(to.codVoce, item);
    to.importoNetto.SetFloat(from.importo.AsFloat());
    // The space is added even for an empty detail, so "Saldo" is staged as "Saldo ". The text is
    // cut at 150 characters here, before a variant puts its codes in front of it.
    record.SetText(to.causale, from.causale->AsString() + " " + JoinLines(from.dettaglioCausale->AsString()));
    record.Copy(to.ragSociale, from.ragSocBen);
    to.dataNascita.SetString(DateField("yyyymmdd", *from.dataNascitaBen));
    // The host gives no birth place or sex: they stay empty.
    record.Copy(to.indirizzoBen, from.indirizzoBen);
    record.Copy(to.comuneBen, from.comuneBen);
    record.Copy(to.capBen, from.capBen);
    record.Copy(to.siglaProvBen, *from.provBen);
    record.SetText(to.codFiscPivaBen, BeneficiaryTaxCode(*from.idAnagrafica, *from.codFiscBen, *from.pivaBen));
}

void StageMandati(ListContext& context, const StagingOptions& options) {
    Dataset& staged = context.data.stagedMandati;
    // Must come before `to` is built below, since that looks the columns up by name in the
    // dataset.
    staged.Create(StagedMandatoDefs());
    // The loop adds to this total, so without the reset a second list would start from the first
    // one's sum.
    context.run.mandatiTotal = 0.0;

    HostOrders& host = context.data.mandati;
    const OrderColumns& from = StagedColumns(host);
    Require(from.dataValuta, from.importoBollo, from.quietanzanteBen, from.numCcBen, from.abiBen, from.cabBen);
    const Field& dataValuta = *from.dataValuta;
    const Field& importoBollo = *from.importoBollo;
    const Field& quietanzante = *from.quietanzanteBen;
    const Field& numCcBen = *from.numCcBen;
    const Field& abiBen = *from.abiBen;
    const Field& cabBen = *from.cabBen;
    const bool bank = options.bankCoordinates;
    // Filled when the mode asks for bank coordinates, so the other modes do not read these host
    // columns. The six columns taken with this flag can therefore be dereferenced together under
    // `if (bank)` in the loop.
    const std::optional<Field> stato = from.stato.If(bank);
    const std::optional<Field> cinint = from.cinint.If(bank);
    const std::optional<Field> cin = from.cin.If(bank);
    const std::optional<Field> iban = from.iban.If(bank);
    const std::optional<Field> estera = from.estera.If(bank);
    const std::optional<Field> inpdap = from.inpdap.If(bank);
    const std::optional<Field> cig = from.cig.If(options.mandatoCig);
    const std::optional<Field> cup = from.cup.If(options.mandatoCup);
    const std::optional<Field> durc = from.durc.If(options.mandatoDurc);
    const std::optional<Field> bollo = from.bollo.If(options.settlementKeys);
    const std::optional<Field> modPagamento = from.modPagamento.If(options.paymentMethodFromOrder);

    const StagedMandatoFields to(staged);
    host.ForEachListed(context.run.mandatoIds, [&](Dataset&) {
        staged.Append();
        StageCommon(context, OrderKind::Mandato, from, to);
        const StagedRecord record = RecordOf(OrderKind::Mandato, from);
        to.dataValuta.SetString(DateField("yyyymmdd", dataValuta));
        to.importoBollo.SetFloat(importoBollo.AsFloat());
        record.Copy(to.quietanzante, quietanzante);
        if (modPagamento) {
            record.Copy(to.modPagamento, *modPagamento);
        } else {
            // Without a method taken from the order, the beneficiary's bank code decides: a blank
            // ABI gives "01", an ABI such as "12345" gives "02". The trim makes a text of spaces
            // count as blank.
            to.modPagamento.SetString(platform::Trim(abiBen.AsString()).empty() ? "01" : "02");
        }
        record.Copy(to.numContoBen, numCcBen);
        record.Copy(to.abiBen, abiBen);
        record.Copy(to.cabBen, cabBen);
        if (bank) {
            record.Copy(to.stato, *stato);
            record.Copy(to.cinint, *cinint);
            record.Copy(to.cin, *cin);
            record.Copy(to.iban, *iban);
            record.Copy(to.estera, *estera);
            record.Copy(to.inpdap, *inpdap);
        }
        if (cig) record.Copy(to.codiceCig, *cig);
        if (cup) record.Copy(to.codiceCup, *cup);
        if (durc) record.Copy(to.codiceDurc, *durc);
        if (bollo) record.Copy(to.idBollo, *bollo);
        if (options.settlementKeys) to.idMandato.SetInteger(from.id.AsInteger());
        staged.Post();
        // Summed as floating point and cut to cents in the trailer. The cut works on 15 digits, so
        // a residue such as 0.1 + 0.2 = 0.30000000000000004 still gives "30".
        context.run.mandatiTotal += from.importo.AsFloat();
    });
    staged.First();
}

// Follows the same steps as StageMandati, without the payment, stamp-duty and bank fields; the CUP
// is the one optional column.
void StageReversali(ListContext& context, const StagingOptions& options) {
    Dataset& staged = context.data.stagedReversali;
    staged.Create(StagedReversaleDefs());
    context.run.reversaliTotal = 0.0;

    HostOrders& host = context.data.reversali;
    const OrderColumns& from = StagedColumns(host);
    const std::optional<Field> cup = from.cup.If(options.reversaleCup);

    const StagedReversaleFields to(staged);
    host.ForEachListed(context.run.reversaleIds, [&](Dataset&) {
        staged.Append();
        StageCommon(context, OrderKind::Reversale, from, to);
        if (cup) RecordOf(OrderKind::Reversale, from).Copy(to.codiceCup, *cup);
        staged.Post();
        context.run.reversaliTotal += from.importo.AsFloat();
    });
    staged.First();
}

}  // namespace

// The columns do not depend on the mode: those whose option is off stay null instead of missing,
// so StagedMandatoFields can look all of them up.
std::vector<FieldDef> StagedMandatoDefs() {
    std::vector<FieldDef> defs = LeadingDefs();
    Append(defs, {FieldDef::Text("Data_Valuta", 8), FieldDef::Float("Importo_Netto"), FieldDef::Float("Importo_Bollo"),
                  FieldDef::Text("Causale", 150)});
    Append(defs, PartyDefs());
    Append(defs, {FieldDef::Text("Quietanzante", 60), FieldDef::Text("Mod_Pagamento", 2),
                  FieldDef::Text("Num_Conto_Ben", 12), FieldDef::Text("ABI_Ben", 5), FieldDef::Text("CAB_Ben", 5),
                  FieldDef::Text("STATO", 2), FieldDef::Text("CININT", 2), FieldDef::Text("CIN", 1),
                  FieldDef::Text("IBAN", 34), FieldDef::Of("ESTERA", platform::FieldType::Int16),
                  FieldDef::Text("inpdap", 10), FieldDef::Integer("ID_BOLLO"), FieldDef::Integer("ID_MANDATO"),
                  FieldDef::Text("Codice_CIG", 50), FieldDef::Text("Codice_CUP", 50),
                  FieldDef::Text("Codice_DURC", 50)});
    return defs;
}

std::vector<FieldDef> StagedReversaleDefs() {
    std::vector<FieldDef> defs = LeadingDefs();
    Append(defs, {FieldDef::Float("Importo_Netto"), FieldDef::Text("Causale", 150)});
    Append(defs, PartyDefs());
    // The CUP is narrower here than in the mandati dataset, 20 characters against 50: a
    // 30-character text is cut for a reversale and kept whole for a mandato.
    Append(defs, {FieldDef::Text("Codice_CUP", 20)});
    return defs;
}

// Codice_CUP is bound here because both datasets define it, though at different places. The
// dataset must already have been created with its columns.
StagedOrderFields::StagedOrderFields(Dataset& staged)
    : tipoRecord(staged.FieldByName("Tipo_Record")),
      tipoFile(staged.FieldByName("Tipo_File")),
      identificativo(staged.FieldByName("Identificativo")),
      abiIst(staged.FieldByName("ABI_Ist")),
      codMecc(staged.FieldByName("CodMecc")),
      esFinanziario(staged.FieldByName("Es_Finanziario")),
      progressivo(staged.FieldByName("Progressivo")),
      esProvenienza(staged.FieldByName("Es_Provenienza")),
      data(staged.FieldByName("Data")),
      codAgg(staged.FieldByName("Cod_Agg")),
      codVoce(staged.FieldByName("Cod_Voce")),
      importoNetto(staged.FieldByName("Importo_Netto")),
      causale(staged.FieldByName("Causale")),
      ragSociale(staged.FieldByName("Rag_Sociale")),
      dataNascita(staged.FieldByName("Data_Nascita")),
      comuneNascita(staged.FieldByName("Comune_Nascita")),
      provinciaNascita(staged.FieldByName("Provincia_Nascita")),
      sessoBen(staged.FieldByName("Sesso_Ben")),
      indirizzoBen(staged.FieldByName("Indirizzo_Ben")),
      comuneBen(staged.FieldByName("Comune_Ben")),
      capBen(staged.FieldByName("Cap_Ben")),
      siglaProvBen(staged.FieldByName("Sigla_Prov_Ben")),
      codFiscPivaBen(staged.FieldByName("Cod_Fisc_PIVA_Ben")),
      codiceCup(staged.FieldByName("Codice_CUP")) {}

StagedMandatoFields::StagedMandatoFields(Dataset& staged)
    : StagedOrderFields(staged),
      dataValuta(staged.FieldByName("Data_Valuta")),
      importoBollo(staged.FieldByName("Importo_Bollo")),
      quietanzante(staged.FieldByName("Quietanzante")),
      modPagamento(staged.FieldByName("Mod_Pagamento")),
      numContoBen(staged.FieldByName("Num_Conto_Ben")),
      abiBen(staged.FieldByName("ABI_Ben")),
      cabBen(staged.FieldByName("CAB_Ben")),
      stato(staged.FieldByName("STATO")),
      cinint(staged.FieldByName("CININT")),
      cin(staged.FieldByName("CIN")),
      iban(staged.FieldByName("IBAN")),
      estera(staged.FieldByName("ESTERA")),
      inpdap(staged.FieldByName("inpdap")),
      idBollo(staged.FieldByName("ID_BOLLO")),
      idMandato(staged.FieldByName("ID_MANDATO")),
      codiceCig(staged.FieldByName("Codice_CIG")),
      codiceDurc(staged.FieldByName("Codice_DURC")) {}

// Both datasets are created even when the list has orders of one kind; WriteMiur rejects a context
// in which either has no columns.
void StageListOrders(ListContext& context, const StagingOptions& options) {
    StageMandati(context, options);
    StageReversali(context, options);
}

}  // namespace bankexport
