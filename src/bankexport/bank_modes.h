#pragma once
// The bank modes: the command-line argument selects the bank, and with it the
// writer, the file naming, the delivery, the identifiers asked for and the
// tables loaded. Any other argument (or none) is the default mode, which shows
// the window but exports nothing.
#include <string>
#include <string_view>
#include <vector>

#include "bankexport/layouts.h"
#include "bankexport/order_writer.h"

namespace bankexport {

enum class FileNaming {
    Single,             // "ReMa" + list number + ".txt"
    ManRev,             // "Rev" + n + ".txt" and "Man" + n + ".txt"
    ManRevWhenPresent,  // the same, each only when the list holds orders of that kind
};

enum class Delivery { Zip, CopyToFolder };

// What the two identifier edits hold.
enum class IdentifierKind {
    None,              // default mode: nothing is exported
    SchoolIdentifier,  // first edit only
    InstituteAndBody,  // institute (branch) and body identifiers
    SenderAndMedium,   // CBI sender code and medium name
};

struct BankMode {
    std::string_view argument;     // "1" .. "14"
    std::string_view bankName;     // as the packaging status names it
    std::string_view archiveName;  // zip modes: the archive in the destination folder
    FileNaming naming;
    Delivery delivery;
    IdentifierKind identifiers;

    // Tables loaded with the general data besides the ones every mode loads.
    bool loadsStampDuties;     // BOLLI.xml
    bool loadsPaymentMethods;  // MOD_PAGAM.xml
    bool loadsYearDates;       // INIZIO_FINE_ANNO_CORR.xml
    bool loadsReasonCodes;     // CAUSALI.xml
    bool loadsSettlements;     // LIQUIDAZIONI.xml (after the identifier checks)

    // Orders with a negative competence or residue amount are left out of the lists.
    bool onlyNonNegativeOrders;

    PrepareFn prepare;  // null when the mode has no preparation step
    WriteFn write;
    LayoutShapesFn layoutShapes;
};

// Every bank mode, "1" to "14".
const std::vector<BankMode>& BankModes();
// The mode of an argument (exact comparison); null for the default mode.
const BankMode* FindBankMode(std::string_view argument);

// How the identifier edits look in a mode (default mode included).
struct EditShape {
    std::string label;
    int maxLength = 8;
    bool visible = true;
    int width = 0;  // 0: the window's own width
};
struct IdentifierShape {
    EditShape first;   // laIdentificativo / edIdentificativo
    EditShape second;  // laIdentificativoEnte / edIdentificativoEnte
};
IdentifierShape ShapeIdentifiers(std::string_view argument);

// The key filter of both edits: in every mode but "7" only digits and control
// characters (backspace and the like) may be typed; in mode "7" everything.
bool IdentifierKeyAccepted(std::string_view argument, char32_t character);

}  // namespace bankexport
