// Ministry layout with IBAN and traceability (mode "14"): the tail of mode "8"
// and a reason that opens with the public-procurement codes (CIG, CUP, DURC
// for mandati; CUP for reversali), as payments of public contracts must show.
#include "bankexport/layouts/field_values.h"
#include "bankexport/layouts/miur.h"

namespace bankexport {
namespace {

std::string MandatoReasonWithCodes(const StagedMandatoFields& f) {
    return ReasonWithCodes(f.codiceCig.AsString(), f.codiceCup.AsString(), f.codiceDurc.AsString(),
                           f.causale.AsString());
}

std::string ReversaleReasonWithCup(const StagedReversaleFields& f) {
    return ReasonWithCodes("", f.codiceCup.AsString(), "", f.causale.AsString());
}

}  // namespace

const MiurVariant& MiurIbanTraccVariant() {
    static const MiurVariant variant{
        "Tracciato MIUR con IBAN e tracciabilita'",
        {.bankCoordinates = true, .mandatoCig = true, .mandatoCup = true, .mandatoDurc = true, .reversaleCup = true},
        MiurMandatoLayout("Tracciato MIUR con IBAN e tracciabilita'", MiurIbanCoordinatesTail()),
        MandatoReasonWithCodes,
        ReversaleReasonWithCup};
    return variant;
}

void PrepareMiurIbanTracc(ListContext& context) { PrepareMiur(context, MiurIbanTraccVariant()); }
WriteOutcome WriteMiurIbanTracc(ListContext& context) { return WriteMiur(context, MiurIbanTraccVariant()); }

}  // namespace bankexport
