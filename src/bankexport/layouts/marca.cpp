// Popolare della Marca (mode "9"): the ministry layout with the beneficiary's
// bank coordinates, IBAN and INPDAP code in the tail of the mandato record.
#include "bankexport/layouts/miur.h"

namespace bankexport {

const MiurVariant& MarcaVariant() {
    using M = StagedMandatoFields;
    static const MiurVariant variant{"Popolare della Marca", {.bankCoordinates = true},
                                     MiurMandatoLayout("Popolare della Marca", {
                                         {629, 2, Pad::SL, StagedText(&M::stato), "STATO"},
                                         {631, 2, Pad::Z, StagedText(&M::cinint), "CININT"},
                                         {633, 1, Pad::SL, StagedText(&M::cin), "CIN"},
                                         {634, 34, Pad::S, StagedText(&M::iban), "IBAN", FieldCheck::Iban},
                                         {668, 10, Pad::SL, StagedText(&M::inpdap), "inpdap"},
                                         {678, 123, Pad::S, kBlank},
                                     })};
    return variant;
}

void PrepareMarca(ListContext& context) { PrepareMiur(context, MarcaVariant()); }
WriteOutcome WriteMarca(ListContext& context) { return WriteMiur(context, MarcaVariant()); }

}  // namespace bankexport
