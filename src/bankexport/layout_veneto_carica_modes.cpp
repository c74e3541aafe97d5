// Veneto Banca (mode "12") and CARICA (mode "13"): what each bank stages and
// the positions where CARICA's records differ from Veneto Banca's.
#include "bankexport/layout_veneto_carica.h"

namespace bankexport {
namespace {

// Holds a bank's values together with the record tables built from them. The order of the two
// members matters: layouts is initialized from variant, and members are initialized in declaration
// order, so swapping them would hand MakeVenetoCaricaLayouts an unconstructed variant.
struct VenetoCaricaMode {
    VenetoCaricaVariant variant;
    VenetoCaricaLayouts layouts;

    explicit VenetoCaricaMode(VenetoCaricaVariant values)
        : variant(std::move(values)), layouts(MakeVenetoCaricaLayouts(variant)) {}
};

// The static is built at the first call and kept until the program ends, so the prepare, write and
// shape functions below share one set of values and tables.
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

// Designated initializers must follow the declaration order of their struct, and staging options
// left out keep their defaults. The CIG and CUP options are not set here, which goes with
// reasonWithCodes being false.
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

void PrepareVenetoBanca(ListContext& context) { StageListOrders(context, VenetoBanca().variant.staging); }
WriteOutcome WriteVenetoBanca(ListContext& context) {
    return WriteVenetoCarica(context, VenetoBanca().variant, VenetoBanca().layouts);
}

void PrepareCarica(ListContext& context) { StageListOrders(context, Carica().variant.staging); }
WriteOutcome WriteCarica(ListContext& context) {
    return WriteVenetoCarica(context, Carica().variant, Carica().layouts);
}

std::vector<LayoutShape> VenetoCaricaLayoutShapes() {
    std::vector<LayoutShape> shapes = ShapesOf(VenetoBanca().layouts);
    // CARICA's shapes follow Veneto Banca's. They can be moved out because the temporary vector
    // lives until the loop ends.
    for (LayoutShape& shape : ShapesOf(Carica().layouts)) shapes.push_back(std::move(shape));
    return shapes;
}

}  // namespace bankexport
