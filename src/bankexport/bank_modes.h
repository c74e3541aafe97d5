#pragma once
// The bank modes: the command-line argument selects the bank, and with it the
// writer, the file naming, the delivery, the identifiers asked for and the
// tables loaded. Any other argument (or none) is the default mode, which shows
// the window but exports nothing.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bankexport/layouts/layouts.h"
#include "bankexport/order_writer.h"

namespace bankexport {

enum class FileNaming {
    Single,             // "ReMa" + list number + ".txt"
    ManRev,             // "Rev" + n + ".txt" and "Man" + n + ".txt"
    ManRevWhenPresent,  // the same, each only when the list holds orders of that kind
    ByWriter,           // the writer names, writes and lists its own files (mode "15")
};

enum class Delivery { Zip, CopyToFolder };

// What the two identifier edits hold.
enum class IdentifierKind {
    None,              // default mode: nothing is exported
    SchoolIdentifier,  // first edit only
    InstituteAndBody,  // institute (branch) and body identifiers
    SenderAndMedium,   // CBI sender code and medium name
};

// How an identifier edit looks in a mode.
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

// The edits of the modes with a school identifier only, and of the default mode.
inline const IdentifierShape kSchoolIdentifierShape{{"Identificativo Scuola", 8},
                                                    {"Identificativo Ente", 8, false}};

struct BankMode {
    std::string_view argument;          // "1" .. "15"
    std::string_view bankName;          // as the packaging status names it
    std::string_view archiveName = {};  // zip modes: the archive in the destination folder
    FileNaming naming = FileNaming::Single;
    Delivery delivery = Delivery::Zip;
    IdentifierKind identifiers = IdentifierKind::SchoolIdentifier;
    IdentifierShape identifierShape = kSchoolIdentifierShape;
    // The edits take any character; otherwise only digits (and control
    // characters such as backspace) may be typed.
    bool identifiersTakeAnyCharacter = false;

    // Tables loaded with the general data besides the ones every mode loads.
    bool loadsStampDuties = false;     // BOLLI.xml
    bool loadsPaymentMethods = false;  // MOD_PAGAM.xml
    bool loadsYearDates = false;       // INIZIO_FINE_ANNO_CORR.xml
    bool loadsReasonCodes = false;     // CAUSALI.xml
    bool loadsSettlements = false;     // LIQUIDAZIONI.xml (after the identifier checks)
    bool readsSchoolTaxCode = false;   // COD_FISC of DATI_ISTITUTO.xml

    // Orders with a negative competence or residue amount are left out of the lists.
    bool onlyNonNegativeOrders = false;
    // The writer can sign what it writes (SetSigner) before it is delivered.
    bool signsFlows = false;

    // Started from the shortcut (--cartella-lavoro), the window enters the
    // working folder Banca.ini remembers, and shows it with a way to change it.
    bool remembersWorkingFolder = false;

    std::span<const ModeSetting> settings = {};
    SettingsCheckFn checkSettings = nullptr;

    PrepareFn prepare = nullptr;  // null when the mode has no preparation step
    WriteFn write = nullptr;
    LayoutShapesFn layoutShapes = nullptr;
};

// Every bank mode, "1" to "15".
const std::vector<BankMode>& BankModes();
// The mode of an argument (exact comparison); null for the default mode.
const BankMode* FindBankMode(std::string_view argument);

// How the identifier edits look in a mode (default mode included).
IdentifierShape ShapeIdentifiers(std::string_view argument);

// The key filter of both edits (identifiersTakeAnyCharacter; the default
// mode takes digits only).
bool IdentifierKeyAccepted(std::string_view argument, char32_t character);

}  // namespace bankexport
