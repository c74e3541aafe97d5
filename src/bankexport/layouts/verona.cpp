// Popolare di Verona (mode "8"): the ministry layout with the beneficiary's
// bank coordinates and IBAN in the tail of the mandato record.
#include "bankexport/layouts/miur.h"

namespace bankexport {

MiurTailFields MiurIbanCoordinatesTail() {
    using M = StagedMandatoFields;
    return {
        {629, 2, Pad::SL, StagedText(&M::stato), "STATO"},
        {631, 2, Pad::SL, StagedText(&M::cinint), "CININT"},
        {633, 1, Pad::SL, StagedText(&M::cin), "CIN"},
        {634, 34, Pad::S, StagedText(&M::iban), "IBAN", FieldCheck::Iban},
        {668, 133, Pad::S, kBlank},
    };
}

const MiurVariant& VeronaVariant() {
    static const MiurVariant variant{"Popolare di Verona", {.bankCoordinates = true},
                                     MiurMandatoLayout("Popolare di Verona", MiurIbanCoordinatesTail())};
    return variant;
}

void PrepareVerona(ListContext& context) { PrepareMiur(context, VeronaVariant()); }
WriteOutcome WriteVerona(ListContext& context) { return WriteMiur(context, VeronaVariant()); }

}  // namespace bankexport
