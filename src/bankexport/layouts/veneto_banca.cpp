// Veneto Banca (mode "12"): what the bank stages and the values of its
// records where they differ from CARICA's.
#include "bankexport/layouts/veneto_carica.h"

namespace bankexport {
namespace {

// The mode is built on the first call and kept until the program ends, so the variant and layouts
// handed out below stay valid between calls.
const VenetoCaricaMode& VenetoBanca() {
    static const VenetoCaricaMode mode{VenetoCaricaVariant{
        .bank = "VENETO BANCA",
        .staging = {.bankCoordinates = true, .mandatoCig = true, .mandatoCup = true, .reversaleCup = true,
                    .settlementKeys = true},
        .summaryFiller = "   ",
        .detailFiller = "   ",
        .payeeFlag = "0",
        .mandatoClosing = " ",
        .reversaleClosing = " ",
        .accountPadChar = '0',
        .blankSubFieldOfSettlementWithoutIban = false,
        .translatesPaymentMethod = false,
        .reasonWithCodes = true,
        .noIbanRecordForCode01 = false,
    }};
    return mode;
}

}  // namespace

// Has to run before WriteVenetoBanca: the writing step reads the staged orders and throws when the
// staged datasets have no columns.
void PrepareVenetoBanca(ListContext& context) { StageListOrders(context, VenetoBanca().variant.staging); }
WriteOutcome WriteVenetoBanca(ListContext& context) {
    return WriteVenetoCarica(context, VenetoBanca().variant, VenetoBanca().layouts);
}
// Needs no list or staged data, since the tables depend on the variant alone.
std::vector<LayoutShape> VenetoBancaLayoutShapes() { return ShapesOf(VenetoBanca().layouts); }

}  // namespace bankexport
