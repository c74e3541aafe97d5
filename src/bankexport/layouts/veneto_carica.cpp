// Veneto Banca and CARICA: the record tables (built from a bank's variant
// values) and the writing step.
#include "bankexport/layouts/veneto_carica.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

#include "bankexport/layouts/record_text.h"
#include "bankexport/layouts/field_values.h"
#include "bankexport/code_lookups.h"
#include "bankexport/lookup_tables.h"
#include "platform/text/encoding.h"
#include "platform/errors.h"
#include "platform/text/numtext.h"

namespace bankexport {
namespace {

using platform::Dataset;
using platform::Field;

template <class Source>
using Fields = std::vector<LayoutField<Source>>;

// Positions 1-30 of every record: institute, body, year, list, order number.
template <class Source>
Fields<Source> WithKey(Fields<Source> rest) {
    // The source type must offer `context`, `year` and `orderNumber`; the summary, detail and
    // reversale types all do, which lets one template give every record of an order the same key.
    // The last entry starts at 24 and takes 7, so `rest` begins at 31.
    Fields<Source> fields = {
        {1, 5, Pad::Z, [](const Source& s) { return s.context.run.instituteIdentifier; }},
        {6, 7, Pad::Z, [](const Source& s) { return s.context.run.bodyIdentifier; }},
        {13, 4, Pad::Z, [](const Source& s) { return s.year; }},
        {17, 7, Pad::Z, [](const Source& s) { return s.context.list.numberText(); }},
        {24, 7, Pad::Z, [](const Source& s) { return s.orderNumber; }},
    };
    // `rest` was taken by value, so its entries can be moved out without touching the caller's
    // list.
    for (auto& field : rest) fields.push_back(std::move(field));
    return fields;
}

// Positions 31-92 of both summary records.
Fields<VenetoCaricaSummary> SummaryFields(const VenetoCaricaVariant& v) {
    // The last entry ends at 92 (79 + 14 = 93), and each summary table continues from 93 with its
    // own fields. A change of width here shifts both tables.
    return {
        {31, 7, Pad::None, "0000000"},
        {38, 1, Pad::None, "0"},
        {39, 8, Pad::Z, [](const VenetoCaricaSummary& s) { return DateField("ddmmyyyy", s.context.list.date); }},
        {47, 15, Pad::Z, [](const VenetoCaricaSummary& s) { return CentsText(s.amount); }, "Importo_Netto", FieldCheck::Amount},
        {62, 14, Pad::Z, kBlank},
        {76, 3, Pad::None, v.summaryFiller},
        {79, 14, Pad::Z, kBlank},
    };
}

// Joins two runs of fields in the order given; positions are neither checked nor renumbered here,
// so `more` must start where `first` ends.
template <class Source>
Fields<Source> Then(Fields<Source> first, Fields<Source> more) {
    for (auto& field : more) first.push_back(std::move(field));
    return first;
}

std::string SubNumber(const VenetoCaricaDetail& d) { return std::to_string(d.subNumber); }

}  // namespace

// An IBAN made of blanks counts as none. The answer decides two things that have to agree: whether
// the detail carries the bank coordinates, and whether an IBAN record may follow it.
bool VenetoCaricaDetail::HasIban() const { return !platform::Trim(iban).empty(); }

// Fills on the right and cuts after five characters, then turns the remaining blanks into zeros:
// "123" gives "12300", "20 12" gives "20012" and an empty value gives "00000". The result is
// always five characters without blanks.
std::string PostalCodeField(std::string_view value) {
    std::string code = PadField(value, 5, '0', PadSide::Right);
    std::replace(code.begin(), code.end(), ' ', '0');
    return code;
}

// The counterpart of PostalCodeField that fills on the left, as suits a number: "123" gives
// "00123" and " 1234" gives "01234". A longer value keeps its first five characters.
std::string BankCodeField(std::string_view value) {
    std::string code = PadField(value, 5, '0', PadSide::Left);
    std::replace(code.begin(), code.end(), ' ', '0');
    return code;
}

// Builds the five record tables of one bank. What differs between the banks comes in through the
// variant, as fixed texts or as choices made inside a field's function, so the positions are the
// same for both.
VenetoCaricaLayouts MakeVenetoCaricaLayouts(const VenetoCaricaVariant& v) {
    using Summary = VenetoCaricaSummary;
    using Detail = VenetoCaricaDetail;
    using Reversale = VenetoCaricaReversale;
    // Copied into locals so that the functions below capture plain values. They run much later,
    // when records are rendered, and must not depend on the reference `v`.
    const bool blankSubField = v.blankSubFieldOfSettlementWithoutIban;
    const char accountPad = v.accountPadChar;

    // The tables are matched to the members of VenetoCaricaLayouts by position, so their order
    // here matters. The two summaries differ after 92: the mandato has one extra blank at 93,
    // which puts its zeros at 94 and its filler at 101 instead of 100.
    return {
        {v.bank + ", mandato summary", 400, WithKey<Summary>(Then(SummaryFields(v), {
             {93, 1, Pad::None, " "},
             {94, 7, Pad::None, "0000000"},
             {101, 299, Pad::S, kBlank},
             {400, 1, Pad::None, v.mandatoClosing},
         }))},
        {v.bank + ", detail", 400, WithKey<Detail>({
             {31, 7, Pad::Z, SubNumber},
             {38, 1, Pad::None, "1"},
             {39, 14, Pad::Z, kBlank},
             {53, 3, Pad::None, v.detailFiller},
             {56, 7, Pad::None, [blankSubField](const Detail& d) -> std::string {
                  // Blanks need all three conditions: the bank asks for them, the detail comes
                  // from a settlement, and that settlement has no IBAN. A detail made from the
                  // mandato itself always gets zeros.
                  return blankSubField && d.fromSettlement && !d.HasIban() ? "       " : "0000000";
              }},
             {63, 15, Pad::Z, [](const Detail& d) { return CentsText(d.amount); }, "Importo", FieldCheck::Amount},
             {78, 3, Pad::S, kBlank},
             {81, 2, Pad::Z, [](const Detail& d) { return d.paymentCode; }},
             {83, 16, Pad::Z, kBlank},
             {99, 3, Pad::Z, [](const Detail& d) { return d.stampCode; }},
             {102, 9, Pad::Z, [](const Detail& d) { return CentsText(d.stampAmount); }, "Importo_Bollo", FieldCheck::AnyAmount},
             {111, 21, Pad::Z, kBlank},
             {132, 1, Pad::None, " "},
             {133, 16, Pad::S, [](const Detail& d) { return d.taxCode; }, "Cod_Fisc_PIVA_Ben / CF_DESTINATARIO", FieldCheck::TaxCode},
             {149, 7, Pad::None, "0000000"},
             {156, 1, Pad::None, v.payeeFlag},
             {157, 30, Pad::S, [](const Detail& d) { return d.name; }, "Rag_Sociale / DESC_DESTINATARIO", FieldCheck::Name},
             {187, 30, Pad::S, [](const Detail& d) { return d.address; }, "Indirizzo_Ben / IND_DESTINATARIO"},
             {217, 5, Pad::None, [](const Detail& d) { return PostalCodeField(d.postalCode); }, "Cap_Ben / CAP_DESTINATARIO", FieldCheck::PostalCode},
             {222, 30, Pad::S, [](const Detail& d) { return d.town; }, "Comune_Ben / COM_DESTINATARIO"},
             {252, 5, Pad::None, [](const Detail& d) { return d.HasIban() ? "00000" : BankCodeField(d.abi); }},
             {257, 5, Pad::None, [](const Detail& d) { return d.HasIban() ? "00000" : BankCodeField(d.cab); }},
             {262, 12, Pad::None, [accountPad](const Detail& d) {
                  // With an IBAN the coordinates are cleared: zeros for ABI and CAB, twelve blanks
                  // here, nothing for CIN. Without one the account is filled on the left, so
                  // "12345" with '0' as the pad character gives "000000012345"; an account longer
                  // than 12 keeps its first 12 characters.
                  return d.HasIban() ? std::string(12, ' ') : PadField(d.account, 12, accountPad, PadSide::Left);
              }},
             {274, 1, Pad::SL, [](const Detail& d) { return d.HasIban() ? std::string() : d.cin; }},
             {275, 3, Pad::None, "000"},
             {278, 90, Pad::S, [](const Detail& d) { return d.reason; }, "Causale / OPERAZIONE"},
             {368, 20, Pad::S, kBlank},
             {388, 12, Pad::Z, kBlank},
             {400, 1, Pad::None, v.mandatoClosing},
         })},
        {v.bank + ", IBAN", 400, WithKey<Detail>({
             {31, 7, Pad::Z, SubNumber},
             {38, 1, Pad::None, "4"},
             {39, 1, Pad::None, "I"},
             {40, 34, Pad::S, [](const Detail& d) { return d.iban; }, "IBAN", FieldCheck::Iban},
             {74, 326, Pad::S, kBlank},
             {400, 1, Pad::None, v.mandatoClosing},
         })},
        {v.bank + ", reversale summary", 400, WithKey<Summary>(Then(SummaryFields(v), {
             {93, 7, Pad::None, "0000000"},
             {100, 300, Pad::S, kBlank},
             {400, 1, Pad::None, v.reversaleClosing},
         }))},
        {v.bank + ", reversale detail", 400, WithKey<Reversale>({
             {31, 7, Pad::None, "0000001"},
             {38, 1, Pad::None, "1"},
             {39, 14, Pad::Z, kBlank},
             {53, 3, Pad::None, v.detailFiller},
             {56, 7, Pad::None, "0000000"},
             {63, 15, Pad::Z, [](const Reversale& r) { return CentsText(r.f.importoNetto.AsFloat()); }, "Importo_Netto", FieldCheck::Amount},
             {78, 3, Pad::S, kBlank},
             {81, 8, Pad::Z, kBlank},
             {89, 3, Pad::None, "025"},
             {92, 23, Pad::Z, kBlank},
             {115, 1, Pad::None, " "},
             {116, 16, Pad::S, [](const Reversale& r) { return r.f.codFiscPivaBen.AsString(); }, "Cod_Fisc_PIVA_Ben", FieldCheck::TaxCode},
             {132, 7, Pad::None, "0000000"},
             {139, 1, Pad::None, v.payeeFlag},
             {140, 30, Pad::S, [](const Reversale& r) { return r.f.ragSociale.AsString(); }, "Rag_Sociale", FieldCheck::Name},
             {170, 30, Pad::S, [](const Reversale& r) { return r.f.indirizzoBen.AsString(); }, "Indirizzo_Ben"},
             {200, 5, Pad::None, [](const Reversale& r) { return PostalCodeField(r.f.capBen.AsString()); }, "Cap_Ben", FieldCheck::PostalCode},
             {205, 30, Pad::S, [](const Reversale& r) { return r.f.comuneBen.AsString(); }, "Comune_Ben"},
             {235, 10, Pad::Z, kBlank},
             {245, 12, Pad::S, kBlank},
             {257, 1, Pad::None, " "},
             {258, 3, Pad::None, "000"},
             {261, 90, Pad::S, [](const Reversale& r) { return r.reason; }, "Causale"},
             {351, 20, Pad::S, kBlank},
             {371, 7, Pad::None, "0000000"},
             {378, 2, Pad::None, "01"},
             {380, 20, Pad::S, kBlank},
             {400, 1, Pad::None, v.reversaleClosing},
         })},
    };
}

std::vector<LayoutShape> ShapesOf(const VenetoCaricaLayouts& layouts) {
    return {ShapeOf(layouts.mandatoSummary), ShapeOf(layouts.detail), ShapeOf(layouts.iban),
            ShapeOf(layouts.reversaleSummary), ShapeOf(layouts.reversaleDetail)};
}

namespace {

// The fields of LIQUIDAZIONI.xml the details read.
struct SettlementFields {
    // Looks up the columns once, before the loop over the records. The fields follow the dataset's
    // current record, so one object serves every settlement.
    SettlementFields(Dataset& settlements, bool paymentMethod)
        : importo(settlements.FieldByName("Importo")),
          importoBollo(settlements.FieldByName("Importo_Bollo")),
          idBollo(settlements.FieldByName("ID_BOLLO")),
          iban(settlements.FieldByName("IBAN")),
          cin(settlements.FieldByName("CIN")),
          cf(settlements.FieldByName("CF_DESTINATARIO")),
          desc(settlements.FieldByName("DESC_DESTINATARIO")),
          ind(settlements.FieldByName("IND_DESTINATARIO")),
          cap(settlements.FieldByName("CAP_DESTINATARIO")),
          com(settlements.FieldByName("COM_DESTINATARIO")),
          abi(settlements.FieldByName("ABI_DESTINATARIO")),
          cab(settlements.FieldByName("CAB_DESTINATARIO")),
          ccp(settlements.FieldByName("CCP_DESTINATARIO")),
          operazione(settlements.FieldByName("OPERAZIONE")) {
        // Looked up on request, so a settlements file need not have this column for a bank that
        // does not translate payment methods.
        if (paymentMethod) modPagamento = settlements.FieldByName("MOD_PAGAMENTO");
    }

    Field importo, importoBollo, idBollo, iban, cin, cf, desc, ind, cap, com, abi, cab, ccp, operazione;
    // Empty when the bank does not translate payment methods; FromSettlement then passes 0, which
    // PaymentCode ignores.
    std::optional<Field> modPagamento;
};

// Turns the staged orders of one list into records. It keeps references to the context, variant
// and layouts, so it must not outlive them; WriteVenetoCarica creates one for a single call.
class VenetoCaricaWriter {
public:
    VenetoCaricaWriter(ListContext& context, const VenetoCaricaVariant& variant, const VenetoCaricaLayouts& layouts)
        : context_(context), variant_(variant), layouts_(layouts) {}

    // Writes a summary for each staged mandato, then its details: one per settlement, or a single
    // one from the mandato's own columns when it has none. With two settlements of which the first
    // has an IBAN, the records are summary, detail 1, IBAN 1, detail 2.
    void WriteMandati(RecordFile& file) {
        Dataset& staged = context_.data.stagedMandati;
        Dataset& settlements = context_.data.liquidazioni;
        // The settlements of each mandato by its id, in file order.
        const KeyIndex settlementsOf(settlements, "ID_MANDATO");
        std::optional<SettlementFields> s;
        // A dataset without columns would have nothing for the lookups to find, so `s` then stays
        // empty. It is dereferenced further down only for a mandato that has settlements in the
        // index.
        if (settlements.FieldCount() > 0) s.emplace(settlements, variant_.translatesPaymentMethod);

        const StagedMandatoFields m(staged);
        for (staged.First(); !staged.Eof(); staged.Next()) {
            // The amount is the mandato's net total, while each detail below carries the amount of
            // its own settlement.
            const VenetoCaricaSummary summary{context_, m.esFinanziario.AsString(), m.progressivo.AsString(),
                                              m.importoNetto.AsFloat()};
            file.WriteRecord(RenderRecord(layouts_.mandatoSummary, summary));
            const std::vector<int>& own = settlementsOf.Records(m.idMandato.AsInteger());
            // The mandato itself stands in for the missing settlements, so that no summary is left
            // without a detail.
            if (own.empty()) {
                WriteDetail(file, FromStaged(m));
                continue;
            }
            // Restarts for every mandato and is raised before use, so the details are numbered 1,
            // 2, 3. The IBAN record takes the number of the detail it follows.
            int subNumber = 0;
            for (int recNo : own) {
                // Moves the dataset to the settlement; the fields in `s` read this record from
                // here on, so the move must come before FromSettlement.
                settlements.SetRecNo(recNo);
                WriteDetail(file, FromSettlement(m, *s, ++subNumber));
            }
        }
    }

    // Writes exactly two records for each staged reversale, a summary and a detail. Settlements
    // and IBAN records play no part here, which is why the detail table has a fixed sub-number of
    // "0000001".
    void WriteReversali(RecordFile& file) {
        Dataset& staged = context_.data.stagedReversali;
        const StagedReversaleFields r(staged);
        for (staged.First(); !staged.Eof(); staged.Next()) {
            const VenetoCaricaSummary summary{context_, r.esFinanziario.AsString(), r.progressivo.AsString(),
                                              r.importoNetto.AsFloat(), false};
            file.WriteRecord(RenderRecord(layouts_.reversaleSummary, summary));
            // A reversale passes its CUP alone; the place that a mandato uses for its CIG stays
            // empty.
            const std::string reason = variant_.reasonWithCodes
                                           ? ReasonWithCodes("", r.codiceCup.AsString(), "", r.causale.AsString())
                                           : r.causale.AsString();
            // Year and number are taken from the summary so that both records share one key. The
            // other columns are read through `r` during rendering, so the dataset must stay on
            // this record until the detail is written.
            const VenetoCaricaReversale detail{context_, summary.year, summary.orderNumber, r, reason};
            file.WriteRecord(RenderRecord(layouts_.reversaleDetail, detail));
        }
    }

private:
    // Writes the detail and, right after it, the IBAN record that belongs to it. Both are rendered
    // from the same object, so key and sub-number agree.
    void WriteDetail(RecordFile& file, const VenetoCaricaDetail& detail) {
        file.WriteRecord(RenderRecord(layouts_.detail, detail));
        if (!detail.HasIban()) return;
        // The detail's own coordinates stay cleared in this case too, because the table tests
        // HasIban and not the payment code.
        if (variant_.noIbanRecordForCode01 && detail.paymentCode == "01") return;
        file.WriteRecord(RenderRecord(layouts_.iban, detail));
    }

    // Gives the two-character code of the detail. Padding turns a table value of "1" into "01",
    // the form WriteDetail compares with.
    std::string PaymentCode(int64_t paymentMethodId) const {
        // Every detail of such a bank has code "01". Setting noIbanRecordForCode01 in the same
        // variant would therefore suppress all of its IBAN records.
        if (!variant_.translatesPaymentMethod) return "01";
        return PadField(LookupPaymentMethod(context_.data.tables, paymentMethodId), 2, '0', PadSide::Left);
    }

    // The host's payment-method id that the bank stages as text in place of
    // "01"/"02". A mandato without one cannot be given the bank's code: the
    // export stops naming the mandato rather than write a wrong code.
    static int64_t StagedPaymentMethod(const StagedMandatoFields& m) {
        const std::string method = platform::Trim(m.modPagamento.AsString());
        int64_t id = 0;
        // The id is converted from text so that a value that is not a number is noticed here,
        // where the mandato's number can still be put in the message.
        if (!platform::TryStrToInt64(method, id)) {
            throw platform::AppError("Il mandato numero " + m.progressivo.AsString() +
                                     " non ha una modalità di pagamento valida (MOD_PAGAMENTO: \"" + method + "\").");
        }
        return id;
    }

    // Copies the values out of the staged record, so the detail no longer depends on the dataset's
    // position.
    VenetoCaricaDetail FromStaged(const StagedMandatoFields& m) const {
        // `context` is set at construction along with the two key values; the members not named
        // here keep their defaults, among them the mark for a settlement.
        VenetoCaricaDetail d{
            .context = context_, .year = m.esFinanziario.AsString(), .orderNumber = m.progressivo.AsString()};
        d.subNumber = 1;
        d.amount = m.importoNetto.AsFloat();
        d.stampAmount = m.importoBollo.AsFloat();
        d.stampCode = LookupStampDuty(context_.data.tables, m.idBollo.AsInteger());
        // StagedPaymentMethod can throw, so it is called only for a bank that translates the
        // method. For the others the 0 is a placeholder that PaymentCode does not look at.
        d.paymentCode = PaymentCode(variant_.translatesPaymentMethod ? StagedPaymentMethod(m) : 0);
        d.taxCode = m.codFiscPivaBen.AsString();
        d.name = m.ragSociale.AsString();
        d.address = m.indirizzoBen.AsString();
        d.postalCode = m.capBen.AsString();
        d.town = m.comuneBen.AsString();
        // Coordinates and IBAN are both copied even when both are present; the record table
        // chooses between them through HasIban.
        d.abi = m.abiBen.AsString();
        d.cab = m.cabBen.AsString();
        d.account = m.numContoBen.AsString();
        d.cin = m.cin.AsString();
        d.iban = m.iban.AsString();
        d.reason = variant_.reasonWithCodes
                       ? ReasonWithCodes(m.codiceCig.AsString(), m.codiceCup.AsString(), "", m.causale.AsString())
                       : m.causale.AsString();
        return d;
    }

    // Year and order number come from the mandato, which ties the detail to its summary.
    // Everything about the payee and the payment comes from the settlement the dataset is on, so
    // the caller has to position it first.
    VenetoCaricaDetail FromSettlement(const StagedMandatoFields& m, const SettlementFields& s, int subNumber) const {
        VenetoCaricaDetail d{
            .context = context_, .year = m.esFinanziario.AsString(), .orderNumber = m.progressivo.AsString()};
        d.subNumber = subNumber;
        // Read by the field at 56 of the detail table, where some variants want blanks for a
        // settlement without an IBAN.
        d.fromSettlement = true;
        d.amount = s.importo.AsFloat();
        d.stampAmount = s.importoBollo.AsFloat();
        d.stampCode = LookupStampDuty(context_.data.tables, s.idBollo.AsInteger());
        d.paymentCode = PaymentCode(s.modPagamento ? s.modPagamento->AsInteger() : 0);
        d.taxCode = s.cf.AsString();
        d.name = s.desc.AsString();
        d.address = s.ind.AsString();
        d.postalCode = s.cap.AsString();
        d.town = s.com.AsString();
        d.abi = s.abi.AsString();
        d.cab = s.cab.AsString();
        d.account = s.ccp.AsString();
        d.cin = s.cin.AsString();
        d.iban = s.iban.AsString();
        // The settlement's text goes in as it stands; reasonWithCodes affects the reasons of
        // mandati and reversali, not this one.
        d.reason = s.operazione.AsString();
        return d;
    }

    ListContext& context_;
    const VenetoCaricaVariant& variant_;
    const VenetoCaricaLayouts& layouts_;
};

}  // namespace

// Checks that the earlier steps have been done, then writes mandati and reversali, each to its own
// file. Both checks come before the first record, so a call made too early writes nothing.
WriteOutcome WriteVenetoCarica(ListContext& context, const VenetoCaricaVariant& variant,
                               const VenetoCaricaLayouts& layouts) {
    // Both files are required even when the list has orders of one kind only, since both writing
    // calls below dereference their file.
    if (context.files.mandati == nullptr || context.files.reversali == nullptr) {
        throw std::logic_error(variant.bank + ": the list's files are not open");
    }
    // The test is on columns, not records: a staged dataset that has columns but no rows is
    // accepted, and its loop simply writes nothing.
    if (context.data.stagedMandati.FieldCount() == 0 || context.data.stagedReversali.FieldCount() == 0) {
        throw std::logic_error(variant.bank + ": the list's orders were not staged");
    }
    VenetoCaricaWriter writer(context, variant, layouts);
    writer.WriteMandati(*context.files.mandati);
    writer.WriteReversali(*context.files.reversali);
    return WriteOutcome::Success;
}

}  // namespace bankexport
