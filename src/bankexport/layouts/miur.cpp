// Ministry standard treasury layout: the records every bank of the layout
// shares, the preparation and writing steps, and mode "1" (the plain layout,
// with nothing in the tail of the mandato record).
#include "bankexport/layouts/miur.h"

#include <stdexcept>

#include "bankexport/layouts/field_values.h"
#include "platform/text/datetime.h"

namespace bankexport {
namespace {

// Header and trailer: the list as a whole.
struct MiurEnvelope {
    const ListContext& context;
    std::string abi;    // ABI of the treasurer bank
    std::string today;  // "yyyymmdd", the same in header and trailer
    // Taken from the staged datasets' record counts before the first order is written, so the
    // trailer's counts rest on the loops writing one record per staged row.
    int mandati = 0;    // records written
    int reversali = 0;
};

// Header and trailer belong to no single order, so there is no order to name for them.
RecordSubject SubjectOf(const MiurEnvelope&) { return {}; }

using Envelope = RecordLayout<MiurEnvelope>;

// A staged amount in cents.
template <class Fields>
auto StagedCents(platform::Field Fields::*member) {
    // The lambda is generic, so it serves the mandato and the reversale tables. The staged amount
    // is uncut; the cut to cents happens here, when the record is rendered: 99.999 gives "9999".
    return [member](const auto& o) -> std::string { return CentsText((o.f.*member).AsFloat()); };
}

std::string SchoolId(const MiurEnvelope& e) { return e.context.run.schoolIdentifier; }
std::string Abi(const MiurEnvelope& e) { return e.abi; }
std::string Today(const MiurEnvelope& e) { return e.today; }

const Envelope& Header() {
    static const Envelope layout{"MIUR, header", 800, {
        {1, 4, Pad::None, "AASC"},
        {5, 5, Pad::Z, Abi},
        {10, 8, Pad::Z, SchoolId},
        {18, 8, Pad::Z, Today},
        {26, 4, Pad::Z, [](const MiurEnvelope& e) { return e.context.list.numberText(); }},
        {30, 60, Pad::S, [](const MiurEnvelope& e) { return e.context.run.schoolName; }, "NOME_SCUOLA"},
        {90, 711, Pad::S, kBlank},
    }};
    return layout;
}

// Repeats the header's bank, school and date at the same positions. The totals come from
// context.run, where the staging summed them, so they cover the orders staged by the preparation
// of this list.
const Envelope& Trailer() {
    static const Envelope layout{"MIUR, trailer", 800, {
        {1, 4, Pad::None, "ZZSC"},
        {5, 5, Pad::Z, Abi},
        {10, 8, Pad::Z, SchoolId},
        {18, 8, Pad::Z, Today},
        {26, 4, Pad::Z, [](const MiurEnvelope& e) { return std::to_string(e.mandati); }},
        {30, 15, Pad::Z, [](const MiurEnvelope& e) { return CentsText(e.context.run.mandatiTotal); }, kMandatiTotalName, FieldCheck::AnyAmount},
        {45, 4, Pad::Z, [](const MiurEnvelope& e) { return std::to_string(e.reversali); }},
        {49, 15, Pad::Z, [](const MiurEnvelope& e) { return CentsText(e.context.run.reversaliTotal); }, kReversaliTotalName, FieldCheck::AnyAmount},
        {64, 737, Pad::S, kBlank},
    }};
    return layout;
}

// A variant's function, when set, builds the reason from the staged fields while the record is
// written; the staged Causale itself stays as it was. Mode "14" uses this to put the procurement
// codes in front.
std::string MandatoReason(const MiurMandato& o) {
    return o.variant.mandatoReason ? o.variant.mandatoReason(o.f) : o.f.causale.AsString();
}
std::string ReversaleReason(const MiurReversale& o) {
    return o.variant.reversaleReason ? o.variant.reversaleReason(o.f) : o.f.causale.AsString();
}

using S = StagedOrderFields;
using M = StagedMandatoFields;

// Positions 1-53, the same in the mandato and the reversale record.
template <class Source>
std::vector<LayoutField<Source>> LeadingFields(std::vector<LayoutField<Source>> rest) {
    // The last entry covers 51 to 53, so `rest` has to start at 54. The same member pointers work
    // for both sources because the staged mandato fields extend the common ones.
    std::vector<LayoutField<Source>> fields = {
        {1, 2, Pad::S, StagedText(&S::tipoRecord)},
        {3, 2, Pad::S, StagedText(&S::tipoFile)},
        {5, 8, Pad::Z, StagedText(&S::identificativo)},
        {13, 5, Pad::Z, StagedText(&S::abiIst), "ABI_Ist"},
        {18, 10, Pad::Z, StagedText(&S::codMecc), "CodMecc"},
        {28, 4, Pad::Z, StagedText(&S::esFinanziario)},
        {32, 4, Pad::Z, StagedText(&S::progressivo)},
        {36, 4, Pad::Z, StagedText(&S::esProvenienza)},
        {40, 8, Pad::Z, StagedText(&S::data)},
        {48, 3, Pad::Z, StagedText(&S::codAgg), "Cod_Agg"},
        {51, 3, Pad::Z, StagedText(&S::codVoce), "Cod_Voce"},
    };
    for (auto& field : rest) fields.push_back(std::move(field));
    return fields;
}

// Ends at 628 (624 plus 5 gives 629), the point where a bank's tail begins. A width changed here
// would collide with the tail positions spelled out in tables such as the one in marca.cpp.
MiurTailFields MandatoCommonFields() {
    return LeadingFields<MiurMandato>({
        {54, 8, Pad::Z, StagedText(&M::dataValuta)},
        {62, 15, Pad::Z, StagedCents(&S::importoNetto), "Importo_Netto", FieldCheck::Amount},
        {77, 9, Pad::Z, StagedCents(&M::importoBollo), "Importo_Bollo", FieldCheck::AnyAmount},
        {86, 150, Pad::S, MandatoReason, "Causale"},
        {236, 1, Pad::None, "N"},
        {237, 18, Pad::Z, kBlank},
        {255, 60, Pad::S, StagedText(&S::ragSociale), "Rag_Sociale", FieldCheck::Name},
        {315, 8, Pad::Z, StagedText(&S::dataNascita)},
        {323, 30, Pad::S, StagedText(&S::comuneNascita)},
        {353, 2, Pad::S, StagedText(&S::provinciaNascita)},
        {355, 1, Pad::S, StagedText(&S::sessoBen)},
        {356, 50, Pad::S, StagedText(&S::indirizzoBen), "Indirizzo_Ben"},
        {406, 30, Pad::S, StagedText(&S::comuneBen), "Comune_Ben"},
        {436, 5, Pad::S, StagedText(&S::capBen), "Cap_Ben", FieldCheck::PostalCode},
        {441, 2, Pad::S, StagedText(&S::siglaProvBen), "Sigla_Prov_Ben"},
        {443, 16, Pad::S, StagedText(&S::codFiscPivaBen), "Cod_Fisc_PIVA_Ben", FieldCheck::TaxCode},
        {459, 60, Pad::S, StagedText(&M::quietanzante), "Quietanzante"},
        {519, 8, Pad::Z, kBlank},
        {527, 30, Pad::S, kBlank},
        {557, 2, Pad::S, kBlank},
        {559, 16, Pad::S, kBlank},
        {575, 30, Pad::S, kBlank},
        {605, 2, Pad::S, StagedText(&M::modPagamento), "Mod_Pagamento"},
        {607, 12, Pad::Z, StagedText(&M::numContoBen), "Num_Conto_Ben"},
        {619, 5, Pad::Z, StagedText(&M::abiBen), "ABI_Ben"},
        {624, 5, Pad::Z, StagedText(&M::cabBen), "CAB_Ben"},
    });
}

// One table for all the variants: a mode can change the reason of a reversale, but not its fields.
// Without the value date (8) and the stamp duty (9), the fields from the reason up to the tax code
// sit 17 positions earlier than in the mandato record: the name is at 238 instead of 255.
const RecordLayout<MiurReversale>& ReversaleRecord() {
    static const RecordLayout<MiurReversale> layout{"MIUR, reversale", 800, LeadingFields<MiurReversale>({
        {54, 15, Pad::Z, StagedCents(&S::importoNetto), "Importo_Netto", FieldCheck::Amount},
        {69, 150, Pad::S, ReversaleReason, "Causale"},
        {219, 1, Pad::None, "N"},
        {220, 18, Pad::Z, kBlank},
        {238, 60, Pad::S, StagedText(&S::ragSociale), "Rag_Sociale", FieldCheck::Name},
        {298, 8, Pad::Z, StagedText(&S::dataNascita)},
        {306, 30, Pad::S, StagedText(&S::comuneNascita)},
        {336, 2, Pad::S, StagedText(&S::provinciaNascita)},
        {338, 1, Pad::S, StagedText(&S::sessoBen)},
        {339, 50, Pad::S, StagedText(&S::indirizzoBen), "Indirizzo_Ben"},
        {389, 30, Pad::S, StagedText(&S::comuneBen), "Comune_Ben"},
        {419, 5, Pad::S, StagedText(&S::capBen), "Cap_Ben", FieldCheck::PostalCode},
        {424, 2, Pad::S, StagedText(&S::siglaProvBen), "Sigla_Prov_Ben"},
        {426, 16, Pad::S, StagedText(&S::codFiscPivaBen), "Cod_Fisc_PIVA_Ben", FieldCheck::TaxCode},
        {442, 359, Pad::S, kBlank},
    })};
    return layout;
}

// The ABI of the header and trailer: the first staged mandato's, or, when that
// is empty, the first staged reversale's.
std::string TreasurerAbi(BankData& data) {
    // Moves the cursors of the staged datasets; the writing loops are not disturbed, since they
    // begin with First. When neither kind yields a code the result is empty.
    std::string abi;
    if (!data.stagedMandati.IsEmpty()) {
        data.stagedMandati.First();
        abi = data.stagedMandati.FieldByName("ABI_Ist").AsString();
    }
    // Reached also when there are mandati but the first one has an empty code; later mandati are
    // not tried.
    if (abi.empty() && !data.stagedReversali.IsEmpty()) {
        data.stagedReversali.First();
        abi = data.stagedReversali.FieldByName("ABI_Ist").AsString();
    }
    return abi;
}

}  // namespace

// The tail's entries are appended as given, so they have to cover 629 to 800 exactly; in the plain
// layout one entry of 172 does so (629 + 172 = 801). The bank's name goes into the table's name
// alone.
RecordLayout<MiurMandato> MiurMandatoLayout(const std::string& bank, MiurTailFields tail) {
    RecordLayout<MiurMandato> layout{"MIUR, mandato (" + bank + ")", 800, MandatoCommonFields()};
    for (auto& field : tail) layout.fields.push_back(std::move(field));
    return layout;
}

// Has to run before WriteMiur on the same context: it fills the staged datasets and the two totals
// that the trailer prints.
void PrepareMiur(ListContext& context, const MiurVariant& variant) { StageListOrders(context, variant.staging); }

WriteOutcome WriteMiur(ListContext& context, const MiurVariant& variant) {
    RecordFile* file = context.files.single;
    if (file == nullptr) throw std::logic_error("MIUR: the list's file is not open");
    BankData& data = context.data;
    // The staging datasets must hold this list: a writer run without its
    // preparation would otherwise write the previous list's orders.
    if (data.stagedMandati.FieldCount() == 0 || data.stagedReversali.FieldCount() == 0) {
        // Testing fields instead of records lets through a list that was staged but has no orders
        // of one kind: its dataset has columns and a record count of zero.
        throw std::logic_error("MIUR: the list's orders were not staged");
    }

    // The date is read once, so header and trailer agree even if midnight passes during the
    // writing.
    MiurEnvelope envelope{context, TreasurerAbi(data), platform::FormatDateTime("yyyymmdd", platform::Now()),
                          data.stagedMandati.RecordCount(), data.stagedReversali.RecordCount()};
    file->WriteRecord(RenderRecord(Header(), envelope));

    // Looks up the staged columns by name, so it must come after the check that they exist.
    const StagedMandatoFields mandato(data.stagedMandati);
    // One source serves the whole loop: its fields read the row the dataset's cursor is on.
    const MiurMandato mandatoSource{context, variant, mandato};
    for (data.stagedMandati.First(); !data.stagedMandati.Eof(); data.stagedMandati.Next()) {
        file->WriteRecord(RenderRecord(variant.mandatoRecord, mandatoSource));
    }
    const StagedReversaleFields reversale(data.stagedReversali);
    const MiurReversale reversaleSource{context, variant, reversale};
    for (data.stagedReversali.First(); !data.stagedReversali.Eof(); data.stagedReversali.Next()) {
        file->WriteRecord(RenderRecord(ReversaleRecord(), reversaleSource));
    }

    file->WriteRecord(RenderRecord(Trailer(), envelope));
    return WriteOutcome::Success;
}

// The reason functions are left out and so stay null, which selects the staged Causale. The tail
// is a single blank field.
const MiurVariant& MiurStandardVariant() {
    static const MiurVariant variant{"tesmiur", {}, MiurMandatoLayout("tesmiur", {{629, 172, Pad::S, kBlank}})};
    return variant;
}

void PrepareMiurStandard(ListContext& context) { PrepareMiur(context, MiurStandardVariant()); }
WriteOutcome WriteMiurStandard(ListContext& context) { return WriteMiur(context, MiurStandardVariant()); }

std::vector<LayoutShape> MiurLayoutShapes() {
    std::vector<LayoutShape> shapes = {ShapeOf(Header()), ShapeOf(ReversaleRecord()), ShapeOf(Trailer())};
    // The mandato record is the one table that differs by variant. A new variant has to be added
    // here for the length test to see its table.
    for (const MiurVariant* variant : {&MiurStandardVariant(), &VeronaVariant(), &MarcaVariant(),
                                       &BccEuganeaVariant(), &BccTerraOtrantoVariant(), &MiurIbanTraccVariant()}) {
        shapes.push_back(ShapeOf(variant->mandatoRecord));
    }
    return shapes;
}

}  // namespace bankexport
