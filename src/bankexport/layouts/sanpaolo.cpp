// SanPaolo layout (mode "6"): the mandati of the list go to "Man" + n + ".txt"
// and the reversali to "Rev" + n + ".txt". Each file opens with a header "H";
// every order is a group of "R" records sharing a 68-character key and told
// apart by their record kind: "000" order, "001" beneficiary, "002" amount and
// reason, "005" reason detail ("C", 867 characters) and IBAN ("I", bank
// mandati only). Every other record is 800 characters.
//
// Postal payments need the beneficiary's town and postcode, and a postal
// account of at most 8 digits for payment slips: the bank rejects the whole
// file otherwise. The files are written in full, then every fault found is
// shown and the writer answers failure, so nothing is delivered until the
// data are corrected in the host.
#include <string>
#include <unordered_set>
#include <vector>

#include "bankexport/layouts/record_text.h"
#include "bankexport/layouts/field_values.h"
#include "bankexport/code_lookups.h"
#include "bankexport/layouts/layouts.h"
#include "bankexport/order_columns.h"
#include "platform/text/encoding.h"

namespace bankexport {
namespace {

using platform::Field;

// Payment codes of the bank's translation table (MOD_PAGAM.xml).
const std::unordered_set<std::string> kBankTransferCodes = {"052", "053", "054", "055"};
const std::unordered_set<std::string> kPostalCodes = {"010", "011", "057", "059", "064", "065", "066", "069"};
const char* const kPostalSlipCode = "011";          // payment slip to a postal account
const char* const kTransferCode = "055";            // transfer to an account
const char* const kPublicTreasuryTransferCode = "054";  // transfer to the public treasury with its reference
const char* const kPublicTreasuryAbi = "01000";
const char* const kReversalePaymentCode = "001";
// Stamp duty code the bank no longer takes on collections, and its successor.
const char* const kRetiredStampCode = "003";
const char* const kStampCodeForRetired = "004";

const char* const kMissingAddressWarning =
    "Attenzione!\r\nEsistono dei movimenti che richiedono obbligatoriamente il Comune e il CAP del beneficiario. "
    "Inserire tali dati nel programma Contabilità e rieseguire l'esportazione dati";

// What both files of the list carry in every record.
struct SanPaoloSender {
    std::string abi;               // the treasurer bank of the school
    std::string schoolIdentifier;  // typed by the user
};

struct SanPaoloHeader {
    const SanPaoloSender& sender;
    std::string orderKind;  // "MAN" / "REV"
    size_t listedOrders = 0;
};

enum class BankBlockKind { Bank, Postal, None, Reversale };

// One order of the list, positioned in its dataset.
struct SanPaoloOrder {
    const SanPaoloSender& sender;
    const OrderColumns& f;
    bool mandato = true;
    std::string paymentCode;
    BankBlockKind block = BankBlockKind::None;
    std::string stampCode;
    std::string taxCode;

    std::string OrderKindTag() const { return mandato ? "MAN" : "REV"; }
};

RecordSubject SubjectOf(const SanPaoloHeader&) { return {}; }
RecordSubject SubjectOf(const SanPaoloOrder& o) { return OrderSubject(o.mandato, o.f.codMov.AsString()); }

using HeaderLayout = RecordLayout<SanPaoloHeader>;
using OrderLayout = RecordLayout<SanPaoloOrder>;
using OrderFields = std::vector<LayoutField<SanPaoloOrder>>;

std::string Text(const Field& field) { return field.AsString(); }

const HeaderLayout kHeader{"SanPaolo, record H", 800, std::vector<LayoutField<SanPaoloHeader>>{
    {1, 1, Pad::None, "H"},
    {2, 5, Pad::Z, [](const SanPaoloHeader& h) { return h.sender.abi; }},
    {7, 7, Pad::Z, [](const SanPaoloHeader& h) { return h.sender.schoolIdentifier; }},
    {14, 18, Pad::Z, kBlank},
    {32, 4, Pad::None, "0000"},
    {36, 3, Pad::None, [](const SanPaoloHeader& h) { return h.orderKind; }},
    {39, 7, Pad::Z, [](const SanPaoloHeader& h) { return std::to_string(4 * h.listedOrders); }},
    {46, 729, Pad::S, kBlank},
    {775, 1, Pad::None, "0"},
    {776, 23, Pad::S, kBlank},
    {799, 2, Pad::None, "08"},
}};

// Positions 1-68 of every "R" record: the order's key and the record kind.
OrderFields Key(const char* recordKind, const char* subNumber, OrderFields rest) {
    OrderFields fields{
        {1, 1, Pad::None, "R"},
        {2, 5, Pad::Z, [](const SanPaoloOrder& o) { return o.sender.abi; }},
        {7, 7, Pad::Z, [](const SanPaoloOrder& o) { return o.sender.schoolIdentifier; }},
        {14, 18, Pad::Z, kBlank},
        {32, 4, Pad::Z, [](const SanPaoloOrder& o) { return Text(*o.f.esercizio); }},
        {36, 3, Pad::None, [](const SanPaoloOrder& o) { return o.OrderKindTag(); }},
        {39, 10, Pad::Z, [](const SanPaoloOrder& o) { return Text(o.f.codMov); }},
        {49, 7, Pad::None, subNumber},
        {56, 3, Pad::None, "INS"},
        {59, 3, Pad::None, recordKind},
        {62, 7, Pad::Z, kBlank},
    };
    fields.insert(fields.end(), rest.begin(), rest.end());
    return fields;
}

std::string Amount(const SanPaoloOrder& o) { return CentsText(o.f.importo.AsFloat()); }

const OrderLayout kOrder{"SanPaolo, record 000", 800, Key("000", "0000000", {
    {69, 8, Pad::Z, [](const SanPaoloOrder& o) { return DateField("ddmmyyyy", *o.f.dataEmissione); }},
    {77, 15, Pad::Z, kBlank},
    {92, 120, Pad::S, kBlank},
    {212, 15, Pad::Z, Amount, "IMPORTO", FieldCheck::Amount},
    {227, 37, Pad::Z, kBlank},
    {264, 1, Pad::None, " "},
    {265, 7, Pad::Z, kBlank},
    {272, 121, Pad::S, kBlank},
    {393, 5, Pad::None, [](const SanPaoloOrder& o) { return std::string(o.mandato ? "00000" : "     "); }},
    {398, 403, Pad::S, kBlank},
})};

// The beneficiary's bank coordinates at 242-264 of record 001, by kind of payment.
const OrderLayout kBankBlock{"SanPaolo, bank coordinates of a transfer", 23, {
    {1, 5, Pad::Z, [](const SanPaoloOrder& o) { return Text(*o.f.abiBen); }, "ABI_BEN"},
    {6, 5, Pad::Z, [](const SanPaoloOrder& o) { return Text(*o.f.cabBen); }, "CAB_BEN"},
    {11, 12, Pad::SL, [](const SanPaoloOrder& o) { return Text(*o.f.numCcBen); }, "NUM_CC_BEN"},
    {23, 1, Pad::SL, [](const SanPaoloOrder& o) { return Text(*o.f.cinBen); }, "CIN_BEN"},
}};
const OrderLayout kPostalBlock{"SanPaolo, postal account", 23, {
    {1, 5, Pad::None, "00000"},
    {6, 5, Pad::None, "00000"},
    {11, 12, Pad::S, [](const SanPaoloOrder& o) { return Text(*o.f.numCcBen); }, "NUM_CC_BEN"},
    {23, 1, Pad::None, " "},
}};
const OrderLayout kNoBlock{"SanPaolo, no bank coordinates", 23, {
    {1, 5, Pad::None, "00000"},
    {6, 5, Pad::None, "00000"},
    {11, 13, Pad::S, kBlank},
}};
const OrderLayout kReversaleBlock{"SanPaolo, bank coordinates of a payer", 23, {
    {1, 5, Pad::Z, [](const SanPaoloOrder& o) { return Text(*o.f.abiBen); }, "ABI_BEN"},
    {6, 5, Pad::Z, [](const SanPaoloOrder& o) { return Text(*o.f.cabBen); }, "CAB_BEN"},
    {11, 12, Pad::S, [](const SanPaoloOrder& o) { return Text(*o.f.numCcBen); }, "NUM_CC_BEN"},
    {23, 1, Pad::SL, [](const SanPaoloOrder& o) { return Text(*o.f.cinBen); }, "CIN_BEN"},
}};

std::string BankBlock(const SanPaoloOrder& o) {
    switch (o.block) {
        case BankBlockKind::Bank: return RenderRecord(kBankBlock, o);
        case BankBlockKind::Postal: return RenderRecord(kPostalBlock, o);
        case BankBlockKind::Reversale: return RenderRecord(kReversaleBlock, o);
        case BankBlockKind::None: break;
    }
    return RenderRecord(kNoBlock, o);
}

const OrderLayout kBeneficiary{"SanPaolo, record 001", 800, Key("001", "0000001", {
    {69, 20, Pad::S, kBlank},
    {89, 30, Pad::S, [](const SanPaoloOrder& o) { return Text(o.f.ragSocBen); }, "RAG_SOC_BEN", FieldCheck::Name},
    {119, 30, Pad::S, [](const SanPaoloOrder& o) { return Text(o.f.indirizzoBen); }, "INDIRIZZO_BEN"},
    {149, 5, Pad::Z, [](const SanPaoloOrder& o) { return Text(o.f.capBen); }, "CAP_BEN", FieldCheck::PostalCode},
    {154, 30, Pad::S, [](const SanPaoloOrder& o) { return Text(o.f.comuneBen); }, "COMUNE_BEN"},
    {184, 2, Pad::S, kBlank},
    {186, 16, Pad::S, [](const SanPaoloOrder& o) { return o.taxCode; }, "COD_FISC_BEN / PIVA_BEN", FieldCheck::TaxCode},
    {202, 8, Pad::Z, kBlank},
    {210, 32, Pad::S, kBlank},
    {242, 23, Pad::None, BankBlock},
    {265, 99, Pad::S, kBlank},
    {364, 5, Pad::Z, kBlank},
    {369, 62, Pad::S, kBlank},
    {431, 30, Pad::S, [](const SanPaoloOrder& o) { return Text(*o.f.quietanzanteBen); }, "QUIETANZANTE_BEN"},
    {461, 30, Pad::S, kBlank},
    {491, 5, Pad::Z, kBlank},
    {496, 48, Pad::S, kBlank},
    {544, 8, Pad::Z, kBlank},
    {552, 249, Pad::S, kBlank},
})};

const OrderLayout kAmountAndReason{"SanPaolo, record 002", 800, Key("002", "0000001", {
    {69, 120, Pad::S, kBlank},
    {189, 15, Pad::Z, Amount, "IMPORTO", FieldCheck::Amount},
    {204, 3, Pad::None, "EUR"},
    {207, 10, Pad::Z, kBlank},
    {217, 1, Pad::None, "N"},
    {218, 3, Pad::Z, kBlank},
    {221, 90, Pad::S, [](const SanPaoloOrder& o) { return Text(*o.f.causale); }, "CAUSALE"},
    {311, 3, Pad::Z, [](const SanPaoloOrder& o) { return o.stampCode; }},
    {314, 9, Pad::Z, kBlank},
    {323, 60, Pad::S, kBlank},
    {383, 12, Pad::Z, kBlank},
    {395, 3, Pad::Z, [](const SanPaoloOrder& o) { return o.paymentCode; }},
    {398, 8, Pad::Z, kBlank},
    {406, 8, Pad::Z, [](const SanPaoloOrder& o) { return DateField("ddmmyyyy", *o.f.dataValuta); }},
    {414, 19, Pad::Z, kBlank},
    {433, 50, Pad::S, kBlank},
    {483, 17, Pad::Z, kBlank},
    {500, 1, Pad::None, " "},
    {501, 8, Pad::Z, [](const SanPaoloOrder& o) { return DateField("ddmmyyyy", *o.f.dataScadenza); }},
    {509, 292, Pad::S, kBlank},
})};

const OrderLayout kReasonDetail{"SanPaolo, record 005 C", 867, Key("005", "0000001", {
    {69, 1, Pad::None, "C"},
    {70, 420, Pad::S, [](const SanPaoloOrder& o) { return Text(*o.f.dettaglioCausale); }, "DETTAGLIO_CAUSALE"},
    {490, 378, Pad::S, kBlank},
})};

const OrderLayout kIban{"SanPaolo, record 005 I", 800, Key("005", "0000001", {
    {69, 1, Pad::None, "I"},
    {70, 34, Pad::S, [](const SanPaoloOrder& o) { return Text(*o.f.ibanBen); }, "IBAN_BEN", FieldCheck::Iban},
    {104, 309, Pad::S, kBlank},
    {413, 10, Pad::SL, [](const SanPaoloOrder& o) -> std::string {
         const bool treasury = o.paymentCode == kPublicTreasuryTransferCode && Text(*o.f.abiBen) == kPublicTreasuryAbi;
         return treasury ? Text(*o.f.inpdap) : std::string();
     }},
    {423, 378, Pad::S, kBlank},
})};

// The faults of postal payments, one line each, as the warnings list them.
struct PostalFaults {
    std::string missingAddress;
    std::string wrongAccount;
};

// The payment code and bank block of a mandato, checking what postal payments need.
void ClassifyPayment(SanPaoloOrder& order, const LookupTables& tables, PostalFaults& faults) {
    const OrderColumns& f = order.f;
    order.paymentCode = LookupPaymentMethod(tables, f.modPagam->AsInteger());
    if (kBankTransferCodes.count(order.paymentCode) != 0) {
        order.block = BankBlockKind::Bank;
        if (Text(*f.abiBen) != kPublicTreasuryAbi) {
            order.paymentCode = kTransferCode;
        } else {
            order.paymentCode = f.inpdap->IsNull() ? kTransferCode : kPublicTreasuryTransferCode;
        }
        return;
    }
    if (kPostalCodes.count(order.paymentCode) == 0) {
        order.block = BankBlockKind::None;
        return;
    }
    order.block = BankBlockKind::Postal;
    if (order.paymentCode == kPostalSlipCode) {
        // Payment slips take postal accounts of at most 8 digits.
        const std::string account = PadField(Text(*f.numCcBen), 12, ' ', PadSide::Right);
        const std::string first8 = PadField(account, 8, ' ', PadSide::Right);
        if (!platform::Trim(account.substr(first8.size())).empty()) {
            faults.wrongAccount += "\r\nMandato num.: " + Text(f.codMov) +
                                   "; Bollettino C/C postale non coretto: " + account;
        }
    }
    // A town or postcode of blanks is as missing as an empty one.
    if (platform::Trim(Text(f.capBen)).empty() || platform::Trim(Text(f.comuneBen)).empty()) {
        faults.missingAddress += "\r\nMandato num.: " + Text(f.codMov) + "; Beneficiario: " + Text(f.ragSocBen);
    }
}

void WriteGroup(RecordFile& file, const SanPaoloOrder& order) {
    file.WriteRecord(RenderRecord(kOrder, order));
    file.WriteRecord(RenderRecord(kBeneficiary, order));
    file.WriteRecord(RenderRecord(kAmountAndReason, order));
    if (!Text(*order.f.dettaglioCausale).empty()) file.WriteRecord(RenderRecord(kReasonDetail, order));
    if (order.mandato && (order.paymentCode == kTransferCode || order.paymentCode == kPublicTreasuryTransferCode)) {
        file.WriteRecord(RenderRecord(kIban, order));
    }
}

// The sender bank: ABI_IST of the first mandato of the host's file, "1" when empty.
std::string SenderAbi(HostOrders& mandati) {
    platform::Dataset& data = mandati.Data();
    const Field& abiIst = *mandati.Columns().abiIst;
    if (data.IsEmpty()) return "1";
    data.First();
    const std::string abi = platform::Trim(Text(abiIst));
    return abi.empty() ? "1" : abi;
}

void WriteOrders(ListContext& context, const SanPaoloSender& sender, OrderKind kind, PostalFaults& faults) {
    const bool mandato = kind == OrderKind::Mandato;
    HostOrders& orders = mandato ? context.data.mandati : context.data.reversali;
    const IdList& ids = mandato ? context.run.mandatoIds : context.run.reversaleIds;
    RecordFile* file = mandato ? context.files.mandati : context.files.reversali;
    if (ids.Empty() || file == nullptr) return;

    file->WriteRecord(RenderRecord(kHeader, SanPaoloHeader{sender, mandato ? "MAN" : "REV", ids.Count()}));
    const OrderColumns& fields = orders.Columns();
    Require(fields.esercizio, fields.dataEmissione, fields.dataValuta, fields.dataScadenza, fields.bollo, fields.causale, fields.dettaglioCausale, fields.idAnagrafica, fields.codFiscBen, fields.pivaBen, fields.quietanzanteBen, fields.abiBen, fields.cabBen, fields.numCcBen, fields.cinBen);
    if (kind == OrderKind::Mandato) Require(fields.modPagam, fields.ibanBen, fields.inpdap);
    const LookupTables& tables = context.data.tables;
    orders.ForEachListed(ids, [&](platform::Dataset&) {
        SanPaoloOrder order{sender, fields, mandato, {}, BankBlockKind::Reversale, {}, {}};
        order.taxCode = BeneficiaryTaxCode(*fields.idAnagrafica, *fields.codFiscBen, *fields.pivaBen);
        order.stampCode = LookupStampDuty(tables, fields.bollo->AsInteger());
        if (mandato) {
            ClassifyPayment(order, tables, faults);
        } else {
            order.paymentCode = kReversalePaymentCode;
            if (order.stampCode == kRetiredStampCode) order.stampCode = kStampCodeForRetired;
        }
        WriteGroup(*file, order);
    });
}

}  // namespace

WriteOutcome WriteSanPaolo(ListContext& context) {
    const SanPaoloSender sender{SenderAbi(context.data.mandati), context.run.schoolIdentifier};
    PostalFaults faults;
    WriteOrders(context, sender, OrderKind::Mandato, faults);
    WriteOrders(context, sender, OrderKind::Reversale, faults);

    // Both kinds of fault are shown, so that one correction in the host fixes all.
    if (!faults.missingAddress.empty()) {
        context.ui.Message(platform::MsgKind::Warning, kMissingAddressWarning + faults.missingAddress);
    }
    if (!faults.wrongAccount.empty()) {
        context.ui.Message(platform::MsgKind::Warning, "Attenzione!!\r\n" + faults.wrongAccount + "\r\n" +
                                                           "Correggere tali dati nel programma " +
                                                           "Contabilità e rieseguire l'esportazione dati");
    }
    const bool faulty = !faults.missingAddress.empty() || !faults.wrongAccount.empty();
    return faulty ? WriteOutcome::Failure : WriteOutcome::Success;
}

std::vector<LayoutShape> SanPaoloLayoutShapes() {
    return {ShapeOf(kHeader),       ShapeOf(kOrder),        ShapeOf(kBeneficiary), ShapeOf(kAmountAndReason),
            ShapeOf(kReasonDetail), ShapeOf(kIban),         ShapeOf(kBankBlock),   ShapeOf(kPostalBlock),
            ShapeOf(kNoBlock),      ShapeOf(kReversaleBlock)};
}

}  // namespace bankexport
