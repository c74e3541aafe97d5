// CBI credit-transfer flow (mode "7"): the mandati of the list as "PC" flow
// dispositions of 120-character records, each record opened by a space and a
// two-character code. Mandati whose payment method translates to "5" are not
// written but listed in the discard log, which the text editor then shows.
#include <optional>

#include "bankexport/layouts/field_values.h"
#include "bankexport/code_lookups.h"
#include "bankexport/layouts/layouts.h"
#include "bankexport/order_columns.h"
#include "platform/text/datetime.h"
#include "platform/text/numtext.h"
#include "platform/files/textfile.h"

namespace bankexport {
namespace {

using platform::Field;

// Compared with the table's value as it comes, without padding: "05" would not count as a discard.
const char* const kDiscardCode = "5";
const char* const kCashCode = "6";
// Cash mandati at this treasurer get the bank's own counter as address.
const char* const kCashCounterAbi = "08904";

// Header and trailer of the flow.
struct CbiFlow {
    const RunValues& run;
    // WriteCbi sets it twice, before rendering the header and again before the trailer, so the two
    // records can carry different values.
    std::string abi;    // ABI_IST of the first (header) or last (trailer) record of MANDATI.xml
    std::string today;  // "ddmmyy"
    // Counts every mandato walked, discarded ones included, and supplies the disposition numbers.
    // If the second of three is discarded, the file holds numbers 1 and 3.
    int dispositions = 0;
    // Sum of the amounts of all mandati walked, discarded ones included; complete only after the
    // walk, when the trailer takes it.
    platform::Currency total;
};

// One disposition (one mandato).
struct CbiDisposition {
    const RunValues& run;
    const OrderColumns& f;
    int number = 0;
    std::string paymentCode;

    // Cash mandati get no record 17, and their record 10 carries the treasurer's ABI and CAB in
    // place of the beneficiary's.
    bool Cash() const { return paymentCode == kCashCode; }
    // Narrower than Cash(): the treasurer must also be this one bank. The comparison is on text,
    // so the leading zero counts.
    bool CashCounter() const { return Cash() && f.abiIst->AsString() == kCashCounterAbi; }
};

// Header and trailer belong to no single order, hence the empty subject.
RecordSubject SubjectOf(const CbiFlow&) { return {}; }
RecordSubject SubjectOf(const CbiDisposition& d) { return OrderSubject(true, d.f.codMov.AsString()); }

using FlowLayout = RecordLayout<CbiFlow>;
using DispositionLayout = RecordLayout<CbiDisposition>;
using FlowFields = std::vector<LayoutField<CbiFlow>>;
using DispositionFields = std::vector<LayoutField<CbiDisposition>>;

// Stands at 4-10 in each record of a disposition and ties them together.
std::string Number(const CbiDisposition& d) { return std::to_string(d.number); }
std::string TaxCode(const CbiDisposition& d) {
    return BeneficiaryTaxCode(*d.f.idAnagrafica, *d.f.codFiscBen, *d.f.pivaBen);
}

const FlowLayout kHeader{"CBI, record PC", 120, FlowFields{
    {1, 3, Pad::None, " PC"},
    {4, 5, Pad::SL, [](const CbiFlow& f) { return f.run.schoolIdentifier; }},
    {9, 5, Pad::Z, [](const CbiFlow& f) { return f.abi; }},
    {14, 6, Pad::Z, [](const CbiFlow& f) { return f.today; }},
    {20, 20, Pad::SL, [](const CbiFlow& f) { return f.run.mediumName; }, "Nome supporto"},
    {40, 74, Pad::S, kBlank},
    {114, 1, Pad::None, "E"},
    {115, 6, Pad::S, kBlank},
}};

// The amount at 34-46 is in cents and the sign has its own fixed position, 47. A null date is
// passed on as "0"; otherwise 12 March 2024 gives "120324".
const DispositionLayout kDisposition{"CBI, record 10", 120, DispositionFields{
    {1, 3, Pad::None, " 10"},
    {4, 7, Pad::Z, Number},
    {11, 6, Pad::S, kBlank},
    {17, 6, Pad::Z, [](const CbiDisposition& d) { return DateField("ddmmyy", *d.f.dataEmissione); }},
    {23, 6, Pad::Z, [](const CbiDisposition& d) { return DateField("ddmmyy", *d.f.dataValuta); }},
    {29, 5, Pad::None, "48000"},
    {34, 13, Pad::Z, [](const CbiDisposition& d) { return CentsText(d.f.importo.AsFloat()); }, "IMPORTO", FieldCheck::Amount},
    {47, 1, Pad::None, "+"},
    {48, 5, Pad::Z, [](const CbiDisposition& d) { return d.f.abiIst->AsString(); }, "ABI_IST"},
    {53, 5, Pad::Z, [](const CbiDisposition& d) { return d.f.cabIst->AsString(); }, "CAB_IST"},
    {58, 12, Pad::Z, [](const CbiDisposition& d) { return d.f.numCcIst->AsString(); }, "NUM_CC_IST"},
    {70, 5, Pad::Z, [](const CbiDisposition& d) { return (d.Cash() ? *d.f.abiIst : *d.f.abiBen).AsString(); }, "ABI_BEN"},
    {75, 5, Pad::Z, [](const CbiDisposition& d) { return (d.Cash() ? *d.f.cabIst : *d.f.cabBen).AsString(); }, "CAB_BEN"},
    {80, 12, Pad::Z, [](const CbiDisposition& d) {
         // A cash payment has no beneficiary account, so the twelve positions are filled with
         // nines, next to the treasurer's ABI and CAB chosen above.
         return d.Cash() ? std::string("999999999999") : d.f.numCcBen->AsString();
     }, "NUM_CC_BEN"},
    {92, 5, Pad::SL, [](const CbiDisposition& d) { return d.run.schoolIdentifier; }},
    {97, 1, Pad::None, "3"},
    {98, 16, Pad::S, TaxCode, "COD_FISC_BEN / PIVA_BEN", FieldCheck::TaxCode},
    {114, 1, Pad::SL, [](const CbiDisposition& d) {
         // Cash is written as "1" although its table code is "6"; any other code gives its first
         // character. An empty code is no error, since substr(0, 1) of an empty string is empty.
         return d.Cash() ? std::string("1") : d.paymentCode.substr(0, 1);
     }},
    {115, 5, Pad::S, kBlank},
    {120, 1, Pad::None, "E"},
}};

// Positions 11-37 hold the parts of an Italian IBAN in their order: country 2, check digits 2, CIN
// 1, ABI 5, CAB 5 and account 12, together 27 characters. Written for non-cash mandati only.
const DispositionLayout kBankCoordinates{"CBI, record 17", 120, DispositionFields{
    {1, 3, Pad::None, " 17"},
    {4, 7, Pad::Z, Number},
    {11, 2, Pad::SL, [](const CbiDisposition& d) { return d.f.sprStatoBen->AsString(); }, "SPR_STATO_BEN"},
    {13, 2, Pad::Z, [](const CbiDisposition& d) { return d.f.cinIntBen->AsString(); }, "CIN_INT_BEN"},
    {15, 1, Pad::SL, [](const CbiDisposition& d) { return d.f.cinBen->AsString(); }, "CIN_BEN"},
    {16, 5, Pad::Z, [](const CbiDisposition& d) { return d.f.abiBen->AsString(); }, "ABI_BEN"},
    {21, 5, Pad::Z, [](const CbiDisposition& d) { return d.f.cabBen->AsString(); }, "CAB_BEN"},
    {26, 12, Pad::Z, [](const CbiDisposition& d) { return d.f.numCcBen->AsString(); }, "NUM_CC_BEN"},
    {38, 83, Pad::S, kBlank},
}};

// Apart from the number, the values come from the run and not from the order, so they repeat
// unchanged in every disposition.
const DispositionLayout kOrderingParty{"CBI, record 20", 120, DispositionFields{
    {1, 3, Pad::None, " 20"},
    {4, 7, Pad::Z, Number},
    {11, 30, Pad::SL, [](const CbiDisposition& d) { return d.run.schoolName; }, "NOME_SCUOLA"},
    {41, 60, Pad::S, kBlank},
    {101, 16, Pad::SL, [](const CbiDisposition& d) { return d.run.schoolTaxCode; }, "COD_FISC", FieldCheck::TaxCode},
    {117, 4, Pad::S, kBlank},
}};

const DispositionLayout kBeneficiary{"CBI, record 30", 120, DispositionFields{
    {1, 3, Pad::None, " 30"},
    {4, 7, Pad::Z, Number},
    {11, 90, Pad::S, [](const CbiDisposition& d) { return d.f.ragSocBen.AsString(); }, "RAG_SOC_BEN", FieldCheck::Name},
    {101, 16, Pad::S, TaxCode, "COD_FISC_BEN / PIVA_BEN", FieldCheck::TaxCode},
    {117, 4, Pad::S, kBlank},
}};

const DispositionLayout kBeneficiaryAddress{"CBI, record 40", 120, DispositionFields{
    {1, 3, Pad::None, " 40"},
    {4, 7, Pad::Z, Number},
    {11, 30, Pad::S, [](const CbiDisposition& d) {
         // Street, postal code and town must all switch on CashCounter(); a different test in one
         // of them would mix the counter's address with the beneficiary's.
         return d.CashCounter() ? std::string("PER CASSA") : d.f.indirizzoBen.AsString();
     }, "INDIRIZZO_BEN"},
    {41, 5, Pad::Z, [](const CbiDisposition& d) {
         return d.CashCounter() ? std::string("31015") : d.f.capBen.AsString();
     }, "CAP_BEN", FieldCheck::PostalCode},
    {46, 25, Pad::S, [](const CbiDisposition& d) {
         return d.CashCounter() ? std::string("Conegliano") : d.f.comuneBen.AsString();
     }, "COMUNE_BEN"},
    {71, 50, Pad::S, kBlank},
}};

const DispositionLayout kReason{"CBI, record 50", 120, DispositionFields{
    {1, 3, Pad::None, " 50"},
    {4, 7, Pad::Z, Number},
    {11, 90, Pad::S, [](const CbiDisposition& d) {
         // COD_MOV 15 with causale "Acquisto" and detail "libri" gives "codice: 15 Acquisto
         // libri". The separating spaces stay even when a part is empty.
         return "codice: " + d.f.codMov.AsString() + " " + d.f.causale->AsString() + " " +
                d.f.dettaglioCausale->AsString();
     }, "codice + CAUSALE + DETTAGLIO_CAUSALE"},
    {101, 20, Pad::S, kBlank},
}};

// Repeats the CIN of record 17; for a cash mandato, which has no record 17, this is the only
// record that carries it.
const DispositionLayout kClosing{"CBI, record 70", 120, DispositionFields{
    {1, 3, Pad::None, " 70"},
    {4, 7, Pad::Z, Number},
    {11, 100, Pad::S, kBlank},
    {111, 1, Pad::SL, [](const CbiDisposition& d) { return d.f.cinBen->AsString(); }, "CIN_BEN"},
    {112, 9, Pad::S, kBlank},
}};

// Rendered after the walk, as it needs the finished total. The counts come from the id list
// instead: three listed mandati give 3 at 46-52 and 6 x 3 + 2 = 20 at 83-89.
const FlowLayout kTrailer{"CBI, record EF", 120, FlowFields{
    {1, 3, Pad::None, " EF"},
    {4, 5, Pad::SL, [](const CbiFlow& f) { return f.run.schoolIdentifier; }},
    {9, 5, Pad::Z, [](const CbiFlow& f) { return f.abi; }},
    {14, 6, Pad::Z, [](const CbiFlow& f) { return f.today; }},
    {20, 20, Pad::SL, [](const CbiFlow& f) { return f.run.mediumName; }, "Nome supporto"},
    {40, 6, Pad::S, kBlank},
    {46, 7, Pad::Z, [](const CbiFlow& f) { return std::to_string(f.run.mandatoIds.Count()); }},
    {53, 15, Pad::None, "000000000000000"},
    {68, 15, Pad::Z, [](const CbiFlow& f) { return CentsText(f.total.ToDouble()); }, kMandatiTotalName, FieldCheck::AnyAmount},
    // As the flow's receivers count it: six records per listed mandato plus
    // header and trailer, whatever was written.
    {83, 7, Pad::Z, [](const CbiFlow& f) { return std::to_string(6 * f.run.mandatoIds.Count() + 2); }},
    {90, 24, Pad::S, kBlank},
    {114, 1, Pad::None, "E"},
    {115, 6, Pad::S, kBlank},
}};

// ABI_IST of the first or last record of the file; "" when the file is empty.
std::string EdgeAbi(platform::Dataset& mandati, const Field& abiIst, bool last) {
    // Tested first because an empty dataset has no row to read.
    if (mandati.IsEmpty()) return {};
    // Moves the dataset's cursor, so this may be called before or after the walk over the mandati
    // but not from inside it. It looks at the whole file, whether or not the edge record is
    // listed.
    if (last) mandati.Last(); else mandati.First();
    return abiIst.AsString();
}

}  // namespace

// Writes the header, then the dispositions in one walk, then the trailer, all to the single output
// file. With no mandato listed that file receives nothing, though the log still gets its heading
// and closing line. Discarded mandati do not change the result, which is Success on every return.
WriteOutcome WriteCbi(ListContext& context) {
    const RunValues& run = context.run;
    // The caller must have set the single file; unlike the mandati and reversali files in the
    // BancaRoma layout, it is not tested for null.
    RecordFile& out = *context.files.single;

    // The order check runs without a log: it writes nothing, and discarded
    // mandati never reach the bank.
    std::optional<platform::TextFileWriter> log;
    // An empty log name is what marks a run without a log.
    if (!run.logFileName.empty()) log.emplace(run.logFileName);
    // Does nothing without a log, so the calls below need no test of their own.
    const auto logLine = [&log](const std::string& line) {
        if (log) log->WriteLine(line);
    };
    logLine("Mandati Scartati");

    platform::Dataset& mandati = context.data.mandati.Data();
    const OrderColumns& fields = context.data.mandati.Columns();
    // Has to precede the first EdgeAbi call, which already dereferences abiIst.
    Require(fields.abiIst, fields.cabIst, fields.numCcIst, fields.dataEmissione, fields.dataValuta, fields.modPagam,
            fields.idAnagrafica, fields.codFiscBen, fields.pivaBen, fields.abiBen, fields.cabBen, fields.numCcBen,
            fields.cinBen, fields.cinIntBen, fields.sprStatoBen, fields.causale, fields.dettaglioCausale);
    // The date is taken once, so header and trailer agree even when the run passes midnight.
    CbiFlow flow{run, {}, platform::FormatDateTime("ddmmyy", platform::Today()), 0, {}};
    const bool anyListed = !run.mandatoIds.Empty();
    if (anyListed) {
        flow.abi = EdgeAbi(mandati, *fields.abiIst, false);
        out.WriteRecord(RenderRecord(kHeader, flow));
    }

    bool discarded = false;
    context.data.mandati.ForEachListed(run.mandatoIds, [&](platform::Dataset&) {
        // Number and total advance before the discard test; moving them below it would close the
        // gaps in the numbering and leave discarded amounts out of the trailer.
        ++flow.dispositions;
        flow.total += platform::Currency::FromDouble(fields.importo.AsFloat());
        CbiDisposition disposition{run, fields, flow.dispositions,
                                   LookupPaymentMethod(context.data.tables, fields.modPagam->AsInteger())};
        if (disposition.paymentCode == kDiscardCode) {
            logLine("Codice: " + fields.codMov.AsString() + " data: " + fields.dataEmissione->AsString());
            discarded = true;
            // Leaves only the lambda: this mandato is skipped and the walk goes on with the next.
            return;
        }
        // The records of a disposition follow in the order 10, 17, 20, 30, 40, 50, 70, with 17
        // left out for cash.
        out.WriteRecord(RenderRecord(kDisposition, disposition));
        if (!disposition.Cash()) out.WriteRecord(RenderRecord(kBankCoordinates, disposition));
        // Takes addresses because a braced list of the layouts themselves would copy each one for
        // every mandato.
        for (const DispositionLayout* layout : {&kOrderingParty, &kBeneficiary, &kBeneficiaryAddress, &kReason, &kClosing}) {
            out.WriteRecord(RenderRecord(*layout, disposition));
        }
    });

    // Same condition as for the header, so the file has both records or neither.
    if (anyListed) {
        flow.abi = EdgeAbi(mandati, *fields.abiIst, true);
        out.WriteRecord(RenderRecord(kTrailer, flow));
    }

    if (!discarded) logLine("<nessun Mandato scartato>");
    // A run without a log ends here and never touches the status line or the editor.
    if (!log) return WriteOutcome::Success;
    // Closed before the editor opens it, so that the editor finds the finished file.
    log->Close();
    if (discarded) {
        context.ui.SetStatus("Mandati scartati: il registro è " + run.logFileName +
                             (run.logUnderUserState
                                  ? " (nella cartella dello stato dell'utente: quella del programma non è scrivibile)"
                                  : " (nella cartella del programma)"));
        context.ui.OpenInTextEditor(run.logFileName);
    }
    return WriteOutcome::Success;
}

// Listed in the order in which the records appear in the flow.
std::vector<LayoutShape> CbiLayoutShapes() {
    return {ShapeOf(kHeader), ShapeOf(kDisposition), ShapeOf(kBankCoordinates), ShapeOf(kOrderingParty),
            ShapeOf(kBeneficiary), ShapeOf(kBeneficiaryAddress), ShapeOf(kReason), ShapeOf(kClosing),
            ShapeOf(kTrailer)};
}

}  // namespace bankexport
