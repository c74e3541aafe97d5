// Intesa layout (mode "2"): for every mandato, then every reversale of the
// list, a summary record "0" and a detail record "1" of 400 characters; the
// last character tells mandati ("M") from reversali ("R").
#include "bankexport/layouts/field_values.h"
#include "bankexport/code_lookups.h"
#include "bankexport/layouts/layouts.h"
#include "bankexport/order_columns.h"

namespace bankexport {
namespace {

// One order of the list, positioned in its dataset.
struct IntesaOrder {
    // Both members are references, so an IntesaOrder must not outlive the call that built it.
    const ListContext& context;
    const OrderColumns& f;
    bool mandato;

    std::string DocumentType() const { return mandato ? "M" : "R"; }
};

RecordSubject SubjectOf(const IntesaOrder& o) { return OrderSubject(o.mandato, o.f.codMov.AsString()); }

using Layout = RecordLayout<IntesaOrder>;
using Fields = std::vector<LayoutField<IntesaOrder>>;

std::string InstituteId(const IntesaOrder& o) { return o.context.run.instituteIdentifier; }
std::string BodyId(const IntesaOrder& o) { return o.context.run.bodyIdentifier; }
// Optional columns such as this one are dereferenced without a test here, which holds because
// WriteOrders requires them before the first record is rendered.
std::string Year(const IntesaOrder& o) { return o.f.esercizio->AsString(); }
std::string ListNumber(const IntesaOrder& o) { return o.context.list.numberText(); }
std::string OrderNumber(const IntesaOrder& o) { return o.f.codMov.AsString(); }
// The amount is cut, not rounded: 1250.999 gives "125099". Both record tables use this function,
// so the two records of an order carry the same figure.
std::string Amount(const IntesaOrder& o) { return CentsText(o.f.importo.AsFloat()); }
std::string DocumentType(const IntesaOrder& o) { return o.DocumentType(); }

// Each entry starts where the one before it ends (start 39 plus width 8 gives 47), and the last
// one ends at 400. Widening a field means shifting the starts after it and shrinking the blank
// filler at 93.
const Layout kSummary{"Intesa, record 0", 400, Fields{
    {1, 5, Pad::Z, InstituteId, "Cod_Istituto"},
    {6, 7, Pad::Z, BodyId, "Cod_Ente"},
    {13, 4, Pad::Z, Year, "Es_Finanziario"},
    {17, 7, Pad::Z, ListNumber},                 // Num_Distinta
    {24, 7, Pad::Z, OrderNumber, "Num_Mandato"},
    {31, 7, Pad::None, "0000000"},               // Num_Sub
    {38, 1, Pad::None, "0"},                     // Tipo_Record
    {39, 8, Pad::Z, [](const IntesaOrder& o) { return DateField("ddmmyyyy", o.context.list.date); }},  // Data_Distinta
    {47, 15, Pad::Z, Amount, "Importo_Mandato", FieldCheck::Amount},
    {62, 7, Pad::None, "9999999"},               // Progetto
    {69, 3, Pad::None, "000"},                   // Articolo
    {72, 4, Pad::None, "0000"},                  // Residuo
    {76, 3, Pad::None, "000"},                   // Voce_Economica
    {79, 7, Pad::None, "0000000"},               // Conto_Tes
    {86, 7, Pad::None, "0000000"},               // Cod_Ente_Deleg
    {93, 307, Pad::S, kBlank},
    {400, 1, Pad::None, DocumentType},           // Tipo_Documento
}};

// Matches the summary up to position 30, then differs in the fixed number at 31 and the record
// type at 38. There is no list date, and the amount follows the fixed codes, at 63 instead of 47.
const Layout kDetail{"Intesa, record 1", 400, Fields{
    {1, 5, Pad::Z, InstituteId, "Cod_Istituto"},
    {6, 7, Pad::Z, BodyId, "Cod_Ente"},
    {13, 4, Pad::Z, Year, "Es_Finanziario"},
    {17, 7, Pad::Z, ListNumber},
    {24, 7, Pad::Z, OrderNumber, "Num_Mandato"},
    {31, 7, Pad::None, "0000001"},
    {38, 1, Pad::None, "1"},
    {39, 7, Pad::None, "9999999"},
    {46, 3, Pad::None, "000"},
    {49, 4, Pad::None, "0000"},
    {53, 3, Pad::None, "000"},
    {56, 7, Pad::None, "0000000"},
    {63, 15, Pad::Z, Amount, "Importo_Mandato", FieldCheck::Amount},
    {78, 3, Pad::None, "EUR"},
    {81, 2, Pad::Z, [](const IntesaOrder& o) -> std::string {
         // The test on the kind comes first because modPagam is required for mandati alone; a
         // reversale must return before the column is dereferenced.
         if (!o.mandato) return "01";
         return o.f.modPagam->AsInteger() == 4 ? "58" : "00";
     }},
    {83, 8, Pad::None, "00000000"},
    {91, 8, Pad::Z, [](const IntesaOrder& o) -> std::string {
         // dataValuta too is required for mandati alone, so a reversale gets literal zeros without
         // touching it. A mandato with a null value date gets "0" from DateField, left to the
         // padding to fill.
         return o.mandato ? DateField("ddmmyyyy", *o.f.dataValuta) : "00000000";
     }},
    {99, 3, Pad::Z, [](const IntesaOrder& o) {
         return LookupStampDuty(o.context.data.tables, o.f.bollo->AsInteger());
     }, "BOLLO"},
    {102, 9, Pad::Z, [](const IntesaOrder& o) { return CentsText(o.f.importoBollo->AsFloat()); }, "IMPORTO_BOLLO", FieldCheck::AnyAmount},
    {111, 3, Pad::None, "000"},
    {114, 9, Pad::None, "000000000"},
    {123, 2, Pad::None, "02"},
    {125, 7, Pad::None, "0000000"},
    {132, 1, Pad::None, " "},
    {133, 16, Pad::S, [](const IntesaOrder& o) {
         // The registry identifier is not written: it decides which of the two tax columns fills
         // these 16 positions. All three columns are therefore required, whichever one ends up
         // being used.
         return BeneficiaryTaxCode(*o.f.idAnagrafica, *o.f.codFiscBen, *o.f.pivaBen);
     }, "COD_FISC_BEN / PIVA_BEN", FieldCheck::TaxCode},
    {149, 7, Pad::None, "0000000"},
    {156, 1, Pad::None, "0"},
    {157, 30, Pad::S, [](const IntesaOrder& o) { return o.f.ragSocBen.AsString(); }, "RAG_SOC_BEN", FieldCheck::Name},
    {187, 30, Pad::S, [](const IntesaOrder& o) { return o.f.indirizzoBen.AsString(); }, "INDIRIZZO_BEN"},
    {217, 5, Pad::Z, [](const IntesaOrder& o) { return o.f.capBen.AsString(); }, "CAP_BEN", FieldCheck::PostalCode},
    {222, 30, Pad::S, [](const IntesaOrder& o) { return o.f.comuneBen.AsString(); }, "COMUNE_BEN"},
    {252, 5, Pad::Z, [](const IntesaOrder& o) { return o.f.abiBen->AsString(); }, "ABI_BEN"},
    {257, 5, Pad::Z, [](const IntesaOrder& o) { return o.f.cabBen->AsString(); }, "CAB_BEN"},
    {262, 12, Pad::Z, [](const IntesaOrder& o) { return o.f.numCcBen->AsString(); }, "NUM_CC_BEN"},
    {274, 1, Pad::S, [](const IntesaOrder& o) { return o.f.cinBen->AsString(); }, "CIN_BEN"},
    {275, 3, Pad::None, "000"},
    {278, 90, Pad::S, [](const IntesaOrder& o) {
         return o.f.causale->AsString() + JoinLines(o.f.dettaglioCausale->AsString());
     }, "CAUSALE + DETTAGLIO_CAUSALE"},
    {368, 32, Pad::S, kBlank},
    {400, 1, Pad::None, DocumentType},
}};

// Writes one kind of order. The column requirements come before the loop, so they are tested
// before a record of this kind is written.
void WriteOrders(ListContext& context, HostOrders& orders, const IdList& ids, OrderKind kind) {
    const OrderColumns& fields = orders.Columns();
    Require(fields.esercizio, fields.bollo, fields.importoBollo, fields.idAnagrafica, fields.codFiscBen, fields.pivaBen, fields.abiBen, fields.cabBen, fields.numCcBen, fields.cinBen, fields.causale, fields.dettaglioCausale);
    if (kind == OrderKind::Mandato) Require(fields.modPagam, fields.dataValuta);
    // Built once outside the loop: its fields follow the dataset as ForEachListed moves through
    // it, so the callback can ignore its dataset argument.
    const IntesaOrder order{context, fields, kind == OrderKind::Mandato};
    orders.ForEachListed(ids, [&](platform::Dataset&) {
        // The pair is written together so that an order's detail directly follows its summary.
        context.files.single->WriteRecord(RenderRecord(kSummary, order));
        context.files.single->WriteRecord(RenderRecord(kDetail, order));
    });
}

}  // namespace

// Reads the host's orders directly, with no staging step, and writes neither header nor trailer.
// The return value is constant, so a failure can leave here as an exception alone.
WriteOutcome WriteIntesa(ListContext& context) {
    WriteOrders(context, context.data.mandati, context.run.mandatoIds, OrderKind::Mandato);
    WriteOrders(context, context.data.reversali, context.run.reversaleIds, OrderKind::Reversale);
    return WriteOutcome::Success;
}

// A record table missing from this list escapes the length test, so a new one has to be added
// here.
std::vector<LayoutShape> IntesaLayoutShapes() { return {ShapeOf(kSummary), ShapeOf(kDetail)}; }

}  // namespace bankexport
