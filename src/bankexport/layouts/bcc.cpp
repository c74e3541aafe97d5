// BCC Euganea (mode "10") and BCC Terra d'Otranto (mode "11"): the ministry
// layout with the beneficiary's IBAN, in the 27 characters of an Italian IBAN,
// in the tail of the mandato record.
#include "bankexport/layouts/miur.h"

namespace bankexport {
namespace {

MiurTailFields ItalianIbanTail() {
    return {
        {629, 27, Pad::S, StagedText(&StagedMandatoFields::iban), "IBAN", FieldCheck::Iban},
        {656, 145, Pad::S, kBlank},
    };
}

}  // namespace

const MiurVariant& BccEuganeaVariant() {
    static const MiurVariant variant{"BCCEuganea", {.bankCoordinates = true},
                                     MiurMandatoLayout("BCCEuganea", ItalianIbanTail())};
    return variant;
}

const MiurVariant& BccTerraOtrantoVariant() {
    static const MiurVariant variant{"BCCTerraOtranto", {.bankCoordinates = true},
                                     MiurMandatoLayout("BCCTerraOtranto", ItalianIbanTail())};
    return variant;
}

void PrepareBccEuganea(ListContext& context) { PrepareMiur(context, BccEuganeaVariant()); }
WriteOutcome WriteBccEuganea(ListContext& context) { return WriteMiur(context, BccEuganeaVariant()); }
void PrepareBccTerraOtranto(ListContext& context) { PrepareMiur(context, BccTerraOtrantoVariant()); }
WriteOutcome WriteBccTerraOtranto(ListContext& context) { return WriteMiur(context, BccTerraOtrantoVariant()); }

}  // namespace bankexport
