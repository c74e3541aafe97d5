// Unicredit layout (mode "3"): every order of the list becomes a group of
// 100-character records sharing a 20-character key: record "1" (amount and
// beneficiary), "2" (reason), "4" (bank coordinates, transfers only), "5"
// (address, for the payment methods that need one) and "6" (reason detail).
// Mandati first, then reversali, each in the order of the host's file.
#include <string>
#include <vector>

#include "bankexport/layouts/record_text.h"
#include "bankexport/layouts/field_values.h"
#include "bankexport/code_lookups.h"
#include "bankexport/layouts/unicredit_residue.h"
#include "bankexport/layouts/layouts.h"
#include "bankexport/order_columns.h"

namespace bankexport {
namespace {

using platform::Field;

// Payment-method codes of the bank's translation table (MOD_PAGAM.xml).
const char* const kAddressOnlyCode = "01";
// The transfer codes are compared as two-character texts. A table value of "2" matches here
// because WriteOrders has already padded it to "02".
const char* const kTransferCodeA = "02";
const char* const kTransferCodeB = "03";
const char* const kTransferWithReferenceCode = "04";

// The detail tables are read once per export: indexed for its first list and
// kept for the others (every export starts again from list 0).
struct DetailIndex {
    // Serves as an identity: it is compared and stored but not read through. It starts null, so
    // the first call of Details builds both indexes.
    const BankData* data = nullptr;
    CodeTable projects;  // DETTAGLIO_MANDATO.xml: ID_MOVIMENTO -> COD_PROGETTO
    CodeTable items;     // DETTAGLIO_REVERSALE.xml: ID_MOVIMENTO -> VOCE, SOTTOVOCE
};

// Hands out one index shared by all lists, and rebuilds it when another BankData object comes in
// or when list 0 is being written. The reference stays valid between calls, but a rebuild replaces
// the contents behind it.
const DetailIndex& Details(const ListContext& context) {
    static DetailIndex index;
    // The address alone does not prove that the tables are the same, since a later export may pass
    // new contents at the same address. The test on list 0 covers that case.
    if (index.data != &context.data || context.list.index == 0) {
        index.data = &context.data;
        index.projects = CodeTable(context.data.dettaglioMandati, "ID_MOVIMENTO", {"COD_PROGETTO"});
        // The column order fixes the places in each row: VOCE is element 0 and SOTTOVOCE element
        // 1, which is how WriteOrders reads them.
        index.items = CodeTable(context.data.dettaglioReversali, "ID_MOVIMENTO", {"VOCE", "SOTTOVOCE"});
    }
    return index;
}

// One order of the list, positioned in its dataset.
struct UnicreditOrder {
    // References, not copies: the columns are read while a record is being rendered and show the
    // row the dataset is on at that moment. An order must therefore not be kept beyond the loop
    // step that made it.
    const RunValues& run;
    const OrderColumns& f;
    bool mandato = true;
    std::string yearCode;
    Residue residue;
    std::string paymentCode;  // two characters
    std::string stampCode;
    // Mandato: COD_PROGETTO and "000"; reversale: VOCE and SOTTOVOCE. Empty
    // when the order has no detail record.
    std::string classification;
    std::string subClassification;
};

RecordSubject SubjectOf(const UnicreditOrder& o) { return OrderSubject(o.mandato, o.f.codMov.AsString()); }

using Layout = RecordLayout<UnicreditOrder>;
using Fields = std::vector<LayoutField<UnicreditOrder>>;

std::string Text(const Field& field) { return field.AsString(); }

// Positions 1-20 of every record.
Fields Key(const char* recordType, Fields rest) {
    // These entries fill positions 1 to 20 (the last starts at 18 and takes 3), so `rest` has to
    // begin at 21.
    Fields fields{
        {1, 1, Pad::None, recordType},
        {2, 1, Pad::None, [](const UnicreditOrder& o) { return std::string(o.mandato ? "1" : "2"); }},
        {3, 1, Pad::None, "0"},
        {4, 3, Pad::Z, [](const UnicreditOrder& o) { return o.run.instituteIdentifier; }},
        {7, 3, Pad::Z, [](const UnicreditOrder& o) { return o.run.bodyIdentifier; }},
        {10, 3, Pad::Z, [](const UnicreditOrder& o) { return o.yearCode; }},
        {13, 5, Pad::Z, [](const UnicreditOrder& o) { return Text(o.f.codMov); }},
        {18, 3, Pad::None, "000"},
    };
    fields.insert(fields.end(), rest.begin(), rest.end());
    return fields;
}

// Each entry gives a start and a width, and starts where the one before it ends: 24 + 7 = 31, 31 +
// 3 = 34, down to 98 + 3 = 101, one past the record. Changing a width means moving every later
// start.
const Layout kAmount{"Unicredit, record 1", 100, Key("1", {
    {21, 1, Pad::None, [](const UnicreditOrder& o) {
         // This flag and the two digits after it go together. A mandato of origin year 2023 issued
         // in 2024 gives "1" and "02"; one issued in its own origin year, or a reversale, gives
         // "0" and "00".
         return std::string(o.mandato && o.residue.onResidues ? "1" : "0");
     }},
    {22, 2, Pad::Z, [](const UnicreditOrder& o) {
         return o.mandato && o.residue.onResidues ? o.residue.YearDigits() : std::string("00");
     }},
    {24, 7, Pad::Z, [](const UnicreditOrder& o) { return o.classification; }},
    {31, 3, Pad::Z, [](const UnicreditOrder& o) { return o.subClassification; }},
    {34, 15, Pad::Z, [](const UnicreditOrder& o) { return CentsText(o.f.importo.AsFloat()); }, "IMPORTO", FieldCheck::Amount},
    {49, 2, Pad::Z, [](const UnicreditOrder& o) { return o.paymentCode; }},
    {51, 1, Pad::Z, [](const UnicreditOrder& o) { return o.stampCode; }},
    {52, 40, Pad::S, [](const UnicreditOrder& o) { return Text(o.f.ragSocBen); }, "RAG_SOC_BEN", FieldCheck::Name},
    {92, 6, Pad::Z, [](const UnicreditOrder& o) { return DateField("ddmmyy", *o.f.dataScadenza); }},
    {98, 3, Pad::S, kBlank},
})};

const Layout kReason{"Unicredit, record 2", 100, Key("2", {
    {21, 50, Pad::S, [](const UnicreditOrder& o) { return Text(*o.f.causale); }, "CAUSALE"},
    {71, 5, Pad::None, "00000"},
    {76, 25, Pad::S, kBlank},
})};

const Layout kBankCoordinates{"Unicredit, record 4", 100, Key("4", {
    {21, 5, Pad::Z, [](const UnicreditOrder& o) { return Text(*o.f.abiBen); }, "ABI_BEN"},
    {26, 5, Pad::Z, [](const UnicreditOrder& o) { return Text(*o.f.cabBen); }, "CAB_BEN"},
    {31, 12, Pad::Z, [](const UnicreditOrder& o) { return Text(*o.f.numCcBen); }, "NUM_CC_BEN"},
    {43, 6, Pad::Z, [](const UnicreditOrder& o) { return DateField("ddmmyy", *o.f.dataValuta); }},
    {49, 9, Pad::Z, [](const UnicreditOrder& o) {
         // Code "04" repeats NUM_CC_BEN here, besides its place at 31-42; the other transfers give
         // an empty text.
         return o.paymentCode == kTransferWithReferenceCode ? Text(*o.f.numCcBen) : std::string();
     }},
    {58, 40, Pad::S, [](const UnicreditOrder& o) { return Text(*o.f.quietanzanteBen); }, "QUIETANZANTE_BEN"},
    {98, 3, Pad::S, kBlank},
})};

// Town, one space and province share the last 35 positions, so a two-letter province leaves room
// for a town of 32 characters.
const Layout kAddress{"Unicredit, record 5", 100, Key("5", {
    {21, 40, Pad::S, [](const UnicreditOrder& o) { return Text(o.f.indirizzoBen); }, "INDIRIZZO_BEN"},
    {61, 5, Pad::Z, [](const UnicreditOrder& o) { return Text(o.f.capBen); }, "CAP_BEN", FieldCheck::PostalCode},
    {66, 35, Pad::S, [](const UnicreditOrder& o) { return Text(o.f.comuneBen) + " " + Text(*o.f.provBen); }, "COMUNE_BEN + PROV_BEN"},
})};

const Layout kReasonDetail{"Unicredit, record 6", 100, Key("6", {
    {21, 50, Pad::S, [](const UnicreditOrder& o) { return Text(*o.f.dettaglioCausale); }, "DETTAGLIO_CAUSALE"},
    {71, 30, Pad::S, kBlank},
})};

// Expects the padded two-character code, not the raw value of the lookup table.
bool IsTransfer(const std::string& code) {
    return code == kTransferCodeA || code == kTransferCodeB || code == kTransferWithReferenceCode;
}

// Writes the listed orders of one kind to the list's single file, which must already be open
// because the pointer is dereferenced at once. Mandati and reversali go through the same record
// tables; `mandato` selects the dataset, the ids and the few values that differ.
void WriteOrders(ListContext& context, OrderKind kind) {
    const bool mandato = kind == OrderKind::Mandato;
    HostOrders& orders = mandato ? context.data.mandati : context.data.reversali;
    const IdList& ids = mandato ? context.run.mandatoIds : context.run.reversaleIds;
    RecordFile& file = *context.files.single;
    const LookupTables& tables = context.data.tables;
    const DetailIndex& details = Details(context);
    const OrderColumns& fields = orders.Columns();
    // The record tables dereference these optional columns without testing them. A table that
    // starts to use another optional column needs it added here.
    Require(fields.esercizio, fields.modPagam, fields.bollo, fields.dataScadenza, fields.causale, fields.dettaglioCausale, fields.abiBen, fields.cabBen, fields.numCcBen, fields.dataValuta, fields.quietanzanteBen, fields.provBen);
    // The order type is read for mandati alone, to find their origin year.
    if (kind == OrderKind::Mandato) Require(fields.tipo);
    const std::string yearCode = YearCode(context.run.yearStart, context.run.yearEnd);

    orders.ForEachListed(ids, [&](platform::Dataset&) {
        // The values follow the member order of UnicreditOrder, and the five empty braces are
        // filled in below. A member inserted in the struct needs its place here too.
        UnicreditOrder order{context.run, fields, mandato, yearCode, {}, {}, {}, {}, {}};
        const int64_t id = fields.id.AsInteger();
        if (mandato) {
            order.residue = ResidueOf(tables, id, fields.tipo->AsInteger(), fields.esercizio->AsInteger());
            order.classification = details.projects.Text(id);
            order.subClassification = "000";
        } else if (const std::vector<std::string>* item = details.items.Find(id)) {
            order.classification = (*item)[0];
            order.subClassification = (*item)[1];
        }
        // The code as the file carries it decides which records follow.
        order.paymentCode = PadField(LookupPaymentMethod(tables, fields.modPagam->AsInteger()), 2, '0', PadSide::Left);
        order.stampCode = LookupStampDuty(tables, fields.bollo->AsInteger());

        // The order of these calls is the order of the records in the group. Code "03" gives
        // records 1, 2, 4, 5, 6; code "01" gives 1, 2, 5, 6; any code outside "01" to "04" gives
        // 1, 2, 6.
        file.WriteRecord(RenderRecord(kAmount, order));
        file.WriteRecord(RenderRecord(kReason, order));
        if (IsTransfer(order.paymentCode)) file.WriteRecord(RenderRecord(kBankCoordinates, order));
        if (IsTransfer(order.paymentCode) || order.paymentCode == kAddressOnlyCode) {
            file.WriteRecord(RenderRecord(kAddress, order));
        }
        // Written for every order, even when the reason detail is empty, so each group ends with a
        // record "6".
        file.WriteRecord(RenderRecord(kReasonDetail, order));
    });
}

}  // namespace

// Both calls append to the same file, so their order is the order of the groups in it. No data
// faults are collected here: the outcome is Success whenever both calls return.
WriteOutcome WriteUnicredit(ListContext& context) {
    WriteOrders(context, OrderKind::Mandato);
    WriteOrders(context, OrderKind::Reversale);
    return WriteOutcome::Success;
}

// A record table added above has to be listed here as well, or callers of this function will not
// see its shape.
std::vector<LayoutShape> UnicreditLayoutShapes() {
    return {ShapeOf(kAmount), ShapeOf(kReason), ShapeOf(kBankCoordinates), ShapeOf(kAddress),
            ShapeOf(kReasonDetail)};
}

}  // namespace bankexport
