// CARICA (mode "13"): what the bank stages and the values of its records
// where they differ from Veneto Banca's.
#include "bankexport/layouts/veneto_carica.h"

namespace bankexport {
namespace {

const VenetoCaricaMode& Carica() {
    static const VenetoCaricaMode mode{VenetoCaricaVariant{
        .bank = "CARICA",
        .staging = {.bankCoordinates = true, .settlementKeys = true, .paymentMethodFromOrder = true},
        .summaryFiller = "000",
        .detailFiller = "000",
        .payeeFlag = " ",
        .mandatoClosing = "M",
        .reversaleClosing = "R",
        .accountPadChar = ' ',
        .blankSubFieldOfSettlementWithoutIban = true,
        .translatesPaymentMethod = true,
        .reasonWithCodes = false,
        .noIbanRecordForCode01 = true,
    }};
    return mode;
}

}  // namespace

void PrepareCarica(ListContext& context) { StageListOrders(context, Carica().variant.staging); }
WriteOutcome WriteCarica(ListContext& context) { return WriteVenetoCarica(context, Carica().variant, Carica().layouts); }
std::vector<LayoutShape> CaricaLayoutShapes() { return ShapesOf(Carica().layouts); }

}  // namespace bankexport
