// BancaRoma layout (mode "5"): one 500-character record per mandato in
// "Man" + n + ".txt" and one 400-character record per reversale in
// "Rev" + n + ".txt", each in the order of the host's file; no header or
// trailer, so a list without mandati (or reversali) leaves its file empty.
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
const char* const kTransferSameBankCode = "02";   // account at the treasurer bank itself
const char* const kTransferOtherBankCode = "03";  // account at another bank
// The bank takes stamp code "00" only with this fixed amount, whatever the order says.
const char* const kFixedAmountStampCode = "00";
// Already in cents, as it goes into the stamp amount field without passing through CentsText:
// "129" means 1.29.
const char* const kFixedStampAmount = "129";

// One order of the list, positioned in its dataset, with its derived values.
struct BancaRomaOrder {
    // The order only refers to the run values and columns; it is built anew for each record inside
    // the walk of WriteOrders and must not outlive it.
    const RunValues& run;
    const OrderColumns& f;
    std::string residueYear;
    std::string taxCode;
    std::string paymentCode;  // two characters
    // Stays empty for a reversale, whose record has no account field.
    std::string account;      // mandati: fifteen characters
    std::string stampCode;    // two characters
    std::string stampAmount;
    std::string reasonCode;
    std::string reasonText;
    bool mandato = true;
};

// Reads COD_MOV from the row the dataset stands on, so the name is right only while the walk is on
// this order.
RecordSubject SubjectOf(const BancaRomaOrder& o) { return OrderSubject(o.mandato, o.f.codMov.AsString()); }

using Layout = RecordLayout<BancaRomaOrder>;
using Fields = std::vector<LayoutField<BancaRomaOrder>>;

// The functions from here to ReasonText feed the layout tables. Those that go through o.f read the
// current row at the moment of rendering; the others return values WriteOrders has worked out
// beforehand.
std::string Text(const Field& field) { return field.AsString(); }
std::string BodyId(const BancaRomaOrder& o) { return o.run.bodyIdentifier; }
std::string InstituteId(const BancaRomaOrder& o) { return o.run.instituteIdentifier; }
// Columns reached through a dereference, like this one, must be named in the Require call of
// WriteOrders.
std::string Year(const BancaRomaOrder& o) { return Text(*o.f.esercizio); }
std::string OrderNumber(const BancaRomaOrder& o) { return Text(o.f.codMov); }
std::string ResidueYear(const BancaRomaOrder& o) { return o.residueYear; }
// CentsText cuts after two decimals and does not round: 12.345 gives "1234" and 12.5 gives "1250".
std::string Amount(const BancaRomaOrder& o) { return CentsText(o.f.importo.AsFloat()); }
std::string TaxCode(const BancaRomaOrder& o) { return o.taxCode; }
std::string Name(const BancaRomaOrder& o) { return Text(o.f.ragSocBen); }
std::string Street(const BancaRomaOrder& o) { return Text(o.f.indirizzoBen); }
std::string Town(const BancaRomaOrder& o) { return Text(o.f.comuneBen); }
std::string Province(const BancaRomaOrder& o) { return Text(*o.f.provBen); }
std::string Postcode(const BancaRomaOrder& o) { return Text(o.f.capBen); }
std::string PaymentCode(const BancaRomaOrder& o) { return o.paymentCode; }
std::string StampCode(const BancaRomaOrder& o) { return o.stampCode; }
std::string StampAmount(const BancaRomaOrder& o) { return o.stampAmount; }
std::string ReasonCode(const BancaRomaOrder& o) { return o.reasonCode; }
std::string ReasonText(const BancaRomaOrder& o) { return o.reasonText; }

// Positions 1-69, the same in both records but for the record type.
Fields Opening(const char* recordType, Fields rest) {
    // Each entry starts where the one before ends: the amount at 40 is 15 long and fills 40-54, so
    // the next starts at 55. The last one here ends at 69, so the fields passed in as rest must
    // begin at 70.
    Fields fields{
        {1, 2, Pad::None, recordType},
        {3, 2, Pad::None, "01"},
        {5, 6, Pad::Z, BodyId},
        {11, 4, Pad::Z, Year},
        {15, 7, Pad::Z, OrderNumber},
        {22, 4, Pad::None, "0001"},
        {26, 4, Pad::Z, ResidueYear},
        {30, 6, Pad::None, "000000"},
        {36, 3, Pad::None, "000"},
        {39, 1, Pad::None, " "},
        {40, 15, Pad::Z, Amount, "IMPORTO", FieldCheck::Amount},
        {55, 1, Pad::None, "S"},
        {56, 7, Pad::S, kBlank},
        {63, 7, Pad::None, "000000 "},
    };
    fields.insert(fields.end(), rest.begin(), rest.end());
    return fields;
}

// The fields cover 1-500 without a gap, so a change of one length shifts every later start. Amount
// and year each appear twice (40 and 365, 11 and 460) and come from the same function, which keeps
// the copies equal.
const Layout kMandato{"BancaRoma, mandato", 500, Opening("MA", {
    {70, 1, Pad::None, "N"},
    {71, 1, Pad::None, "N"},
    {72, 4, Pad::None, "0000"},
    {76, 16, Pad::S, TaxCode, "COD_FISC_BEN / PIVA_BEN", FieldCheck::TaxCode},
    {92, 70, Pad::S, Name, "RAG_SOC_BEN", FieldCheck::Name},
    {162, 30, Pad::S, [](const BancaRomaOrder& o) { return Text(*o.f.quietanzanteBen); }, "QUIETANZANTE_BEN"},
    {192, 1, Pad::None, " "},
    {193, 40, Pad::S, Street, "INDIRIZZO_BEN"},
    {233, 30, Pad::S, Town, "COMUNE_BEN"},
    {263, 2, Pad::S, Province, "PROV_BEN"},
    {265, 30, Pad::S, kBlank},
    {295, 8, Pad::None, "00000000"},
    {303, 5, Pad::Z, Postcode, "CAP_BEN", FieldCheck::PostalCode},
    {308, 2, Pad::Z, PaymentCode},
    {310, 7, Pad::None, "0000000"},
    {317, 15, Pad::Z, kBlank},
    {332, 15, Pad::None, [](const BancaRomaOrder& o) { return o.account; }},
    {347, 5, Pad::Z, [](const BancaRomaOrder& o) { return Text(*o.f.abiBen); }, "ABI_BEN"},
    {352, 5, Pad::Z, [](const BancaRomaOrder& o) { return Text(*o.f.cabBen); }, "CAB_BEN"},
    {357, 8, Pad::None, "00000000"},
    {365, 15, Pad::Z, Amount, "IMPORTO", FieldCheck::Amount},
    {380, 2, Pad::Z, StampCode},
    {382, 7, Pad::Z, StampAmount, "IMPORTO_BOLLO", FieldCheck::AnyAmount},
    {389, 2, Pad::None, "00"},
    {391, 7, Pad::None, "0000000"},
    {398, 2, Pad::Z, ReasonCode},
    {400, 60, Pad::S, ReasonText, "DETTAGLIO_CAUSALE"},
    {460, 4, Pad::Z, Year},
    {464, 9, Pad::S, kBlank},
    {473, 7, Pad::None, "0000000"},
    {480, 15, Pad::S, kBlank},
    {495, 1, Pad::None, "E"},
    {496, 5, Pad::SL, InstituteId},
})};

// Not a shortened kMandato: after position 69 the same values sit elsewhere (the tax code at 73
// instead of 76), and there is no quietanzante, account, ABI or CAB of the beneficiary.
const Layout kReversale{"BancaRoma, reversale", 400, Opening("RE", {
    {70, 3, Pad::None, "NNN"},
    {73, 16, Pad::S, TaxCode, "COD_FISC_BEN / PIVA_BEN", FieldCheck::TaxCode},
    {89, 70, Pad::S, Name, "RAG_SOC_BEN", FieldCheck::Name},
    {159, 1, Pad::None, " "},
    {160, 40, Pad::S, Street, "INDIRIZZO_BEN"},
    {200, 30, Pad::S, Town, "COMUNE_BEN"},
    {230, 2, Pad::S, Province, "PROV_BEN"},
    {232, 30, Pad::S, kBlank},
    {262, 8, Pad::None, "00000000"},
    {270, 5, Pad::Z, Postcode, "CAP_BEN", FieldCheck::PostalCode},
    {275, 2, Pad::Z, PaymentCode},
    {277, 15, Pad::Z, Amount, "IMPORTO", FieldCheck::Amount},
    {292, 2, Pad::Z, StampCode},
    {294, 7, Pad::Z, StampAmount, "IMPORTO_BOLLO", FieldCheck::AnyAmount},
    {301, 2, Pad::Z, ReasonCode},
    {303, 60, Pad::S, ReasonText, "DETTAGLIO_CAUSALE"},
    {363, 4, Pad::Z, Year},
    {367, 28, Pad::S, kBlank},
    {395, 1, Pad::None, "E"},
    {396, 5, Pad::SL, InstituteId},
})};

// Brings both sides of a comparison to five digits, so that "3069" and "03069" count as the same
// bank.
std::string Abi(const Field& field) { return PadField(Text(field), 5, '0', PadSide::Left); }

// The account of a mandato at 332-346: right-aligned with zeros for an account
// at the treasurer bank, left-aligned otherwise (also for the payment methods
// that need no account, where an empty account leaves the field blank).
std::string MandatoAccount(const BancaRomaOrder& o) {
    const std::string account = Text(*o.f.numCcBen);
    // The payment code must be final by now, "02" already replaced by "03" where needed. Account
    // "12345" becomes "000000000012345" under "02", and "12345" followed by ten spaces under any
    // other code.
    if (o.paymentCode == kTransferSameBankCode) return PadField(account, 15, '0', PadSide::Left);
    return PadField(account, 15, ' ', PadSide::Right);
}

// One routine serves both kinds: the kind picks dataset, id list, file and layout together, and
// every listed order that is reached gives one record.
void WriteOrders(ListContext& context, OrderKind kind) {
    const bool mandato = kind == OrderKind::Mandato;
    HostOrders& orders = mandato ? context.data.mandati : context.data.reversali;
    const IdList& ids = mandato ? context.run.mandatoIds : context.run.reversaleIds;
    RecordFile* file = mandato ? context.files.mandati : context.files.reversali;
    const Layout& layout = mandato ? kMandato : kReversale;
    const LookupTables& tables = context.data.tables;
    const OrderColumns& fields = orders.Columns();
    // Must come before the walk, which dereferences these columns for every order.
    Require(fields.tipo, fields.esercizio, fields.importoBollo, fields.bollo, fields.modPagam, fields.idCausale, fields.dettaglioCausale, fields.idAnagrafica, fields.codFiscBen, fields.pivaBen, fields.provBen, fields.abiBen, fields.cabBen, fields.numCcBen);
    // Only the mandato record and the same-bank test use these two, so a reversali dataset is not
    // asked for them.
    if (kind == OrderKind::Mandato) Require(fields.quietanzanteBen, fields.abiIst);

    orders.ForEachListed(ids, [&](platform::Dataset&) {
        // Positional initialisation: the eight empty braces are the strings from residueYear to
        // reasonText, and mandato comes last. A member added to the struct needs its place here
        // too.
        BancaRomaOrder order{context.run, fields, {}, {}, {}, {}, {}, {}, {}, {}, mandato};
        const Residue residue =
            ResidueOf(tables, fields.id.AsInteger(), fields.tipo->AsInteger(), fields.esercizio->AsInteger());
        order.residueYear = residue.onResidues ? residue.YearDigits() : "0";
        order.taxCode = BeneficiaryTaxCode(*fields.idAnagrafica, *fields.codFiscBen, *fields.pivaBen);
        // Padded before it is compared, so a table value of "2" is recognised as "02".
        order.paymentCode = PadField(LookupPaymentMethod(tables, fields.modPagam->AsInteger()), 2, '0', PadSide::Left);
        if (mandato) {
            // Transfers to an account at another bank than the treasurer's have their own code.
            if (order.paymentCode == kTransferSameBankCode && Abi(*fields.abiBen) != Abi(*fields.abiIst)) {
                // Changed before MandatoAccount runs, because the code decides how the account is
                // aligned.
                order.paymentCode = kTransferOtherBankCode;
            }
            order.account = MandatoAccount(order);
        }
        order.stampCode = PadField(LookupStampDuty(tables, fields.bollo->AsInteger()), 2, '0', PadSide::Left);
        // The test relies on the padding just done: a stamp code of "0" has become "00" and so
        // takes the fixed amount, while IMPORTO_BOLLO is ignored.
        order.stampAmount = order.stampCode == kFixedAmountStampCode ? std::string(kFixedStampAmount)
                                                                   : CentsText(fields.importoBollo->AsFloat());
        order.reasonCode = LookupReasonCode(tables, fields.idCausale->AsInteger());
        // Line breaks in the free text become single spaces, as a break inside the field would
        // split the fixed-length record.
        order.reasonText = JoinLines(Text(*fields.dettaglioCausale));
        // Without a file nothing is rendered either, but the lookups above have still run for the
        // order.
        if (file != nullptr) file->WriteRecord(RenderRecord(layout, order));
    });
}

}  // namespace

// Mandati go first; an exception while writing them leaves the reversali unwritten. The two passes
// share no state apart from the context.
WriteOutcome WriteBancaRoma(ListContext& context) {
    WriteOrders(context, OrderKind::Mandato);
    WriteOrders(context, OrderKind::Reversale);
    return WriteOutcome::Success;
}

std::vector<LayoutShape> BancaRomaLayoutShapes() { return {ShapeOf(kMandato), ShapeOf(kReversale)}; }

}  // namespace bankexport
