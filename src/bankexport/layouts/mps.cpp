// MPS layout (mode "4"): 600-character records, each with its own line number
// and a closing "0". The list header "01" opens the file, every order takes an
// "02" and an "03" record (mandati first, then reversali, each in the order of
// the host's file), and the trailer "09" counts the orders and sums their
// amounts.
#include <string>
#include <vector>

#include "bankexport/layouts/field_values.h"
#include "bankexport/code_lookups.h"
#include "bankexport/layouts/unicredit_residue.h"
#include "bankexport/layouts/layouts.h"
#include "bankexport/order_columns.h"
#include "platform/text/datetime.h"
#include "platform/text/encoding.h"
#include "platform/text/numtext.h"
#include "platform/text/utf8.h"

namespace bankexport {
namespace {

using platform::Field;

// Upper case in the bank's code page: accented letters too ("città" gives "CITTÀ").
std::string Upper(std::string_view utf8) {
    // Working in the one-byte code page lets each letter be changed in place. In UTF-8 an accented
    // letter takes two bytes, and a change byte by byte would have to know the pairs.
    std::string bytes = platform::Utf8ToCp1252(utf8);
    for (char& c : bytes) {
        const unsigned char b = static_cast<unsigned char>(c);
        // In this range a capital sits 0x20 below its small letter: "à" is 0xE0 and becomes 0xC0,
        // "À". 0xF7 is left out because it is the division sign, and 0xDF (ß) lies below the range
        // because the page has no capital for it.
        if ((b >= 'a' && b <= 'z') || (b >= 0xE0 && b <= 0xFE && b != 0xF7)) {
            c = static_cast<char>(b - 0x20);
        } else if (b == 0x9A || b == 0x9C || b == 0x9E) {  // š œ ž
            // These three sit only 0x10 above their capitals: š is 0x9A and Š is 0x8A.
            c = static_cast<char>(b - 0x10);
        } else if (b == 0xFF) {  // ÿ
            // The range above stops at 0xFE because 0xFF less 0x20 would be 0xDF, which is ß. The
            // capital Ÿ is at 0x9F.
            c = static_cast<char>(0x9F);
        }
    }
    return platform::Cp1252ToUtf8(bytes);
}

// The running values of the file: line numbers, counts and sums. Amounts are
// summed in fixed point (ten-thousandths) so that thousands of orders add up
// to exactly the cents the records carry.
struct MpsList {
    // Borrowed from the ListContext, which must outlive this struct; WriteMps keeps it as a local.
    const RunValues& run;
    const ListInfo& list;
    std::string today;  // "yyyymmdd"
    // The last number given out, shared by both calls of WriteOrders so that the numbering runs on
    // from mandati to reversali.
    int lineNumber = 0;
    // Counts orders, not lines: an order adds one here and two to lineNumber.
    int mandati = 0;
    int reversali = 0;
    platform::Currency mandatiSum;
    platform::Currency reversaliSum;
};

// One order of the list, positioned in its dataset.
struct MpsOrder {
    const MpsList& file;
    // Handles that read the record the dataset stands on, so an MpsOrder is good only inside the
    // ForEachListed step that made it.
    const OrderColumns& f;
    bool mandato = true;
    bool onResidues = false;
    // The translated payment method. Its first character is written at 385 of record 03 and also
    // chooses the block at 386, so the two agree.
    std::string paymentCode;
    std::string stampCode;
    // Set again before each of the order's two records, since OrderLine prints whatever it holds
    // at rendering time.
    int lineNumber = 0;
};

// Header and trailer belong to no single order, so their subject is empty; the other overload
// gives the order's kind and number.
RecordSubject SubjectOf(const MpsList&) { return {}; }
RecordSubject SubjectOf(const MpsOrder& o) { return OrderSubject(o.mandato, o.f.codMov.AsString()); }

using ListLayout = RecordLayout<MpsList>;
using OrderLayout = RecordLayout<MpsOrder>;
using ListFields = std::vector<LayoutField<MpsList>>;
using OrderFields = std::vector<LayoutField<MpsOrder>>;

std::string Text(const Field& field) { return field.AsString(); }
// The sum becomes a double only here, once the adding is over, so no binary rounding error can
// build up from order to order.
std::string SumText(platform::Currency sum) { return CentsText(sum.ToDouble()); }
// Used by both records of an order, so "02" and "03" carry the same amount.
std::string Amount(const MpsOrder& o) { return CentsText(o.f.importo.AsFloat()); }
std::string OrderLine(const MpsOrder& o) { return std::to_string(o.lineNumber); }
std::string OrderNumber(const MpsOrder& o) { return Text(o.f.codMov); }

// An entry gives start, width, padding and value. Starts count from 1 and each equals the previous
// start plus its width (28 + 35 = 63, 63 + 5 = 68, 68 + 532 = 600), so changing one width means
// moving the fields after it or resizing the blank filler.
const ListLayout kHeader{"MPS, record 01", 600, ListFields{
    {1, 2, Pad::None, "01"},
    {3, 5, Pad::Z, [](const MpsList& l) { return std::to_string(l.lineNumber); }},
    {8, 3, Pad::None, "001"},
    {11, 8, Pad::Z, [](const MpsList& l) { return l.today; }},
    {19, 1, Pad::Z, [](const MpsList& l) { return l.run.listIndex; }},
    {20, 5, Pad::Z, [](const MpsList& l) { return l.run.instituteIdentifier; }},
    {25, 3, Pad::Z, [](const MpsList& l) { return l.run.bodyIdentifier; }},
    {28, 35, Pad::S, [](const MpsList& l) { return Upper(l.run.schoolName); }, "NOME_SCUOLA"},
    {63, 5, Pad::Z, [](const MpsList& l) { return l.list.numberText(); }},
    {68, 532, Pad::S, kBlank},
    {600, 1, Pad::None, "0"},
}};

// Position 19 tells the kind ("1" mandato, "0" reversale) and 38 whether the order is on residues.
// The amount ends at 54 and the filler covers 55 to 599.
const OrderLayout kOrder{"MPS, record 02", 600, OrderFields{
    {1, 2, Pad::None, "02"},
    {3, 5, Pad::Z, OrderLine},
    {8, 7, Pad::Z, OrderNumber},
    {15, 4, Pad::Z, [](const MpsOrder& o) { return Text(*o.f.esercizio); }},
    {19, 1, Pad::None, [](const MpsOrder& o) { return std::string(o.mandato ? "1" : "0"); }},
    {20, 8, Pad::Z, [](const MpsOrder& o) { return DateField("yyyymmdd", *o.f.dataEmissione); }},
    {28, 7, Pad::None, "0000000"},
    {35, 3, Pad::None, "000"},
    {38, 1, Pad::None, [](const MpsOrder& o) { return std::string(o.onResidues ? "1" : "0"); }},
    {39, 1, Pad::None, "0"},
    {40, 15, Pad::Z, Amount, "IMPORTO", FieldCheck::Amount},
    {55, 545, Pad::S, kBlank},
    {600, 1, Pad::None, "0"},
}};

// The beneficiary's coordinates at 386-435 of record 03, by the first
// character of the payment-method code.
const OrderLayout kBankBlock{"MPS, bank block B", 50, OrderFields{
    {1, 5, Pad::Z, [](const MpsOrder& o) { return Text(*o.f.abiBen); }, "ABI_BEN"},
    {6, 5, Pad::Z, [](const MpsOrder& o) { return Text(*o.f.cabBen); }, "CAB_BEN"},
    {11, 12, Pad::Z, [](const MpsOrder& o) { return Text(*o.f.numCcBen); }, "NUM_CC_BEN"},
    {23, 2, Pad::SL, [](const MpsOrder& o) { return Upper(Text(*o.f.cinIntBen)); }, "CIN_INT_BEN"},
    {25, 1, Pad::SL, [](const MpsOrder& o) { return Upper(Text(*o.f.cinBen)); }, "CIN_BEN"},
    {26, 2, Pad::SL, [](const MpsOrder& o) { return Upper(Text(*o.f.sprStatoBen)); }, "SPR_STATO_BEN"},
    {28, 23, Pad::S, kBlank},
}};
// The account column is read from its third character on, so a twelve-digit "001234567890" gives
// "1234567890", which fills the ten positions.
const OrderLayout kPostalBlock{"MPS, bank block O/P", 50, OrderFields{
    {1, 10, Pad::Z, [](const MpsOrder& o) { return std::string(platform::SliceUtf8(Text(*o.f.numCcBen), 2, 10)); }, "NUM_CC_BEN"},
    {11, 40, Pad::S, kBlank},
}};
// No value of the order is needed here; the block still spans 50 characters like the other two,
// because record 03 reserves that width.
const OrderLayout kReversalBlock{"MPS, bank block R", 50, OrderFields{
    {1, 7, Pad::None, "0000000"},
    {8, 43, Pad::S, kBlank},
}};

// A payment method without a block (or without a translation at all) leaves
// the whole field blank, so the record keeps its width.
std::string BankBlock(const MpsOrder& o) {
    // front() on an empty string is undefined, so a missing code becomes a blank and takes the
    // default branch.
    const char method = o.paymentCode.empty() ? ' ' : o.paymentCode.front();
    switch (method) {
        case 'B': return RenderRecord(kBankBlock, o);
        case 'O':
        case 'P': return RenderRecord(kPostalBlock, o);
        case 'R': return RenderRecord(kReversalBlock, o);
        default: return {};
    }
}

// The positions from 386 to 435 are a record within the record, rendered by BankBlock. DATA_VALUTA
// fills both 43 and 51. The fields follow one another without gaps up to the closing "0" at 600,
// as in the other records.
const OrderLayout kBeneficiary{"MPS, record 03", 600, OrderFields{
    {1, 2, Pad::None, "03"},
    {3, 5, Pad::Z, OrderLine},
    {8, 7, Pad::Z, OrderNumber},
    {15, 5, Pad::None, "00001"},
    {20, 8, Pad::Z, [](const MpsOrder& o) { return DateField("yyyymmdd", *o.f.dataScadenza); }},
    {28, 15, Pad::Z, Amount, "IMPORTO", FieldCheck::Amount},
    {43, 8, Pad::Z, [](const MpsOrder& o) { return DateField("yyyymmdd", *o.f.dataValuta); }},
    {51, 8, Pad::Z, [](const MpsOrder& o) { return DateField("yyyymmdd", *o.f.dataValuta); }},
    {59, 60, Pad::S, [](const MpsOrder& o) { return Upper(Text(o.f.ragSocBen)); }, "RAG_SOC_BEN", FieldCheck::Name},
    {119, 60, Pad::S, [](const MpsOrder& o) { return Upper(Text(o.f.indirizzoBen)); }, "INDIRIZZO_BEN"},
    {179, 35, Pad::S, [](const MpsOrder& o) { return Upper(Text(o.f.comuneBen)); }, "COMUNE_BEN"},
    {214, 5, Pad::Z, [](const MpsOrder& o) { return Text(o.f.capBen); }, "CAP_BEN", FieldCheck::PostalCode},
    {219, 16, Pad::S, [](const MpsOrder& o) {
         // One field serves two columns: the helper gets the registry id, the tax code and the VAT
         // number and returns the one text to print.
         return Upper(BeneficiaryTaxCode(*o.f.idAnagrafica, *o.f.codFiscBen, *o.f.pivaBen));
     }, "COD_FISC_BEN / PIVA_BEN", FieldCheck::TaxCode},
    {235, 150, Pad::S, [](const MpsOrder& o) { return Upper(Text(*o.f.causale)); }, "CAUSALE"},
    {385, 1, Pad::SL, [](const MpsOrder& o) { return std::string(platform::SliceUtf8(o.paymentCode, 0, 1)); }},
    {386, 50, Pad::SL, BankBlock},
    {436, 7, Pad::S, kBlank},
    {443, 7, Pad::None, "0000000"},
    {450, 1, Pad::Z, [](const MpsOrder& o) { return o.stampCode; }},
    {451, 15, Pad::Z, [](const MpsOrder& o) {
         // The column is required for mandati only, so a reversale must not touch it; its empty
         // text leaves the field to the padding.
         return o.mandato ? CentsText(o.f.sommaRitenute->AsFloat()) : std::string();
     }, "SOMMA_RITENUTE", FieldCheck::AnyAmount},
    {466, 22, Pad::Z, kBlank},
    {488, 1, Pad::None, "C"},
    {489, 111, Pad::S, kBlank},
    {600, 1, Pad::None, "0"},
}};

// The reversali count and sum come before those of the mandati, the opposite of the order in which
// the orders are written.
const ListLayout kTrailer{"MPS, record 09", 600, ListFields{
    {1, 2, Pad::None, "09"},
    {3, 5, Pad::Z, [](const MpsList& l) { return std::to_string(l.lineNumber); }},
    {8, 8, Pad::Z, [](const MpsList& l) { return l.today; }},
    {16, 1, Pad::Z, [](const MpsList& l) { return l.run.listIndex; }},
    {17, 5, Pad::Z, [](const MpsList& l) { return l.run.instituteIdentifier; }},
    {22, 3, Pad::Z, [](const MpsList& l) { return l.run.bodyIdentifier; }},
    {25, 5, Pad::Z, [](const MpsList& l) { return std::to_string(l.reversali); }},
    {30, 15, Pad::Z, [](const MpsList& l) { return SumText(l.reversaliSum); }, kReversaliTotalName, FieldCheck::AnyAmount},
    {45, 5, Pad::Z, [](const MpsList& l) { return std::to_string(l.mandati); }},
    {50, 15, Pad::Z, [](const MpsList& l) { return SumText(l.mandatiSum); }, kMandatiTotalName, FieldCheck::AnyAmount},
    {65, 535, Pad::S, kBlank},
    {600, 1, Pad::None, "0"},
}};

// Called once for each kind with the same MpsList, so the second call continues the line numbers
// while count and sum go to the kind's own totals.
void WriteOrders(ListContext& context, MpsList& list, OrderKind kind) {
    const bool mandato = kind == OrderKind::Mandato;
    HostOrders& orders = mandato ? context.data.mandati : context.data.reversali;
    const IdList& ids = mandato ? context.run.mandatoIds : context.run.reversaleIds;
    RecordFile& file = *context.files.single;
    const LookupTables& tables = context.data.tables;
    const OrderColumns& fields = orders.Columns();
    // The layouts dereference these optional columns without testing them, so a column newly used
    // in kOrder, kBeneficiary or a block belongs in this list too. The call is made even when the
    // list has no order of this kind.
    Require(fields.tipo, fields.esercizio, fields.dataEmissione, fields.dataScadenza, fields.dataValuta, fields.modPagam, fields.bollo, fields.idAnagrafica, fields.codFiscBen, fields.pivaBen, fields.causale, fields.abiBen, fields.cabBen, fields.numCcBen, fields.cinIntBen, fields.cinBen, fields.sprStatoBen);
    if (kind == OrderKind::Mandato) Require(fields.sommaRitenute);
    // References, so that the loop below updates the totals the trailer prints.
    int& count = mandato ? list.mandati : list.reversali;
    platform::Currency& sum = mandato ? list.mandatiSum : list.reversaliSum;

    orders.ForEachListed(ids, [&](platform::Dataset&) {
        MpsOrder order{list, fields, mandato, false, {}, {}, 0};
        // Counted per order visited and not from the size of the id list, so the trailer agrees
        // with the records in the file.
        ++count;
        sum += platform::Currency::FromDouble(fields.importo.AsFloat());
        order.onResidues =
            ResidueOf(tables, fields.id.AsInteger(), fields.tipo->AsInteger(), fields.esercizio->AsInteger()).onResidues;
        order.paymentCode = LookupPaymentMethod(tables, fields.modPagam->AsInteger());
        order.stampCode = LookupStampDuty(tables, fields.bollo->AsInteger());
        // Incremented before use: the header holds 1, so the first order takes 2 and 3, the second
        // 4 and 5.
        order.lineNumber = ++list.lineNumber;
        file.WriteRecord(RenderRecord(kOrder, order));
        order.lineNumber = ++list.lineNumber;
        file.WriteRecord(RenderRecord(kBeneficiary, order));
    });
}

}  // namespace

WriteOutcome WriteMps(ListContext& context) {
    RecordFile& file = *context.files.single;
    // The line number starts at 1 because the header is rendered without an increment. The day is
    // read once, so header and trailer agree even if midnight passes during the run.
    MpsList list{context.run, context.list, platform::FormatDateTime("yyyymmdd", platform::Today()), 1, 0, 0, {}, {}};
    file.WriteRecord(RenderRecord(kHeader, list));
    WriteOrders(context, list, OrderKind::Mandato);
    WriteOrders(context, list, OrderKind::Reversale);
    // The trailer takes the next free number: a list of one mandato and one reversale uses 1 for
    // the header, 2 to 5 for the orders and 6 here, which is also the number of lines in the file.
    ++list.lineNumber;
    file.WriteRecord(RenderRecord(kTrailer, list));
    return WriteOutcome::Success;
}

// The three 50-character blocks are listed beside the 600-character records because BankBlock
// renders them as layouts of their own.
std::vector<LayoutShape> MpsLayoutShapes() {
    return {ShapeOf(kHeader),    ShapeOf(kOrder),        ShapeOf(kBeneficiary), ShapeOf(kTrailer),
            ShapeOf(kBankBlock), ShapeOf(kPostalBlock), ShapeOf(kReversalBlock)};
}

}  // namespace bankexport
