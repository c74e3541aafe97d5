#pragma once
// The ministry's standard treasury layout (800-character records: header,
// one record per mandato, one per reversale, trailer), shared by the bank
// modes "1", "8", "9", "10", "11" and "14". The banks differ only in the free
// tail of the mandato record (positions 629-800), in what the preparation
// stages for that tail, and, in mode "14", in the reason text; each mode's
// file (verona.cpp, marca.cpp, bcc.cpp, miur_iban_tracc.cpp) holds just those
// differences as a MiurVariant.
#include <string>
#include <string_view>
#include <vector>

#include "bankexport/layouts/miur_staging.h"
#include "bankexport/layouts/layouts.h"
#include "bankexport/layouts/record_layout.h"

namespace bankexport {

struct MiurVariant;

// A staged mandato being written.
struct MiurMandato {
    const ListContext& context;
    const MiurVariant& variant;
    const StagedMandatoFields& f;
};

// A staged reversale being written.
struct MiurReversale {
    const ListContext& context;
    const MiurVariant& variant;
    const StagedReversaleFields& f;
};

inline RecordSubject SubjectOf(const MiurMandato& o) { return OrderSubject(true, o.f.progressivo.AsString()); }
inline RecordSubject SubjectOf(const MiurReversale& o) { return OrderSubject(false, o.f.progressivo.AsString()); }

using MiurTailFields = std::vector<LayoutField<MiurMandato>>;

// The content of a field that is a staged field as text (for mandati and
// reversali alike): {13, 5, Pad::Z, StagedText(&StagedOrderFields::abiIst)}.
template <class Fields>
auto StagedText(platform::Field Fields::*member) {
    return [member](const auto& order) -> std::string { return (order.f.*member).AsString(); };
}

struct MiurVariant {
    std::string bank;  // names the mode's tables: "Popolare di Verona"
    StagingOptions staging;
    RecordLayout<MiurMandato> mandatoRecord;  // MiurMandatoLayout(bank, tail)
    // The reason text of the records; null: the staged Causale.
    std::string (*mandatoReason)(const StagedMandatoFields&) = nullptr;
    std::string (*reversaleReason)(const StagedReversaleFields&) = nullptr;
};

// The whole mandato record: the fields every bank shares (positions 1-628)
// followed by the bank's tail, which starts at position 629.
RecordLayout<MiurMandato> MiurMandatoLayout(const std::string& bank, MiurTailFields tail);

// The tail of modes "8" and "14": country, IBAN check digits, CIN and IBAN.
MiurTailFields MiurIbanCoordinatesTail();

// The preparation and writing steps of a variant.
void PrepareMiur(ListContext& context, const MiurVariant& variant);
WriteOutcome WriteMiur(ListContext& context, const MiurVariant& variant);

// The variant of each mode (miur.cpp and the bank files above).
const MiurVariant& MiurStandardVariant();      // "1"
const MiurVariant& VeronaVariant();            // "8"
const MiurVariant& MarcaVariant();             // "9"
const MiurVariant& BccEuganeaVariant();        // "10"
const MiurVariant& BccTerraOtrantoVariant();   // "11"
const MiurVariant& MiurIbanTraccVariant();     // "14"

}  // namespace bankexport
