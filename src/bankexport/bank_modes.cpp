/*
 * Holds the table of bank modes and the rules for the two identifier edits. A row ties one
 * command-line argument to its file naming, delivery, tables to load and writer functions, and the
 * exporter follows the row it finds here. Lookups hand out references into the constant table, so
 * nothing is copied. The edit shapes and the key filter compare the argument text themselves and
 * do not read the row, so a change to a row's identifier kind has to be matched there by hand.
 */
#include "bankexport/bank_modes.h"

namespace bankexport {
namespace {

constexpr FileNaming kSingle = FileNaming::Single;
constexpr FileNaming kManRev = FileNaming::ManRev;
constexpr FileNaming kManRevWhenPresent = FileNaming::ManRevWhenPresent;
constexpr Delivery kZip = Delivery::Zip;
constexpr Delivery kCopy = Delivery::CopyToFolder;
constexpr IdentifierKind kSchool = IdentifierKind::SchoolIdentifier;
constexpr IdentifierKind kInstituteBody = IdentifierKind::InstituteAndBody;
constexpr IdentifierKind kSenderMedium = IdentifierKind::SenderAndMedium;

// The archive of mode "11" is spelled differently from its bank name; both are
// what the banks and the users know.
const std::vector<BankMode> kModes = {
    //  arg   bank name                                     archive                naming            delivery  identifiers
    //        BOLLI  MOD_PAGAM  year  CAUSALI  LIQUIDAZ.  non-negative  prepare  write  shapes
    {"1", "tesmiur.zip", "tesmiur.zip", kSingle, kZip, kSchool,
     false, false, false, false, false, false, PrepareMiurStandard, WriteMiurStandard, MiurLayoutShapes},
    {"2", "intesa.zip", "intesa.zip", kSingle, kZip, kInstituteBody,
     true, false, false, false, false, false, nullptr, WriteIntesa, IntesaLayoutShapes},
    {"3", "unicredit.zip", "unicredit.zip", kSingle, kZip, kInstituteBody,
     true, true, true, false, false, false, nullptr, WriteUnicredit, UnicreditLayoutShapes},
    {"4", "MPS.zip", "MPS.zip", kSingle, kZip, kInstituteBody,
     true, true, false, false, false, false, nullptr, WriteMps, MpsLayoutShapes},
    {"5", "BancaRoma.zip", "BancaRoma.zip", kManRev, kZip, kInstituteBody,
     true, true, false, true, false, false, nullptr, WriteBancaRoma, BancaRomaLayoutShapes},
    {"6", "SanPaolo", "", kManRevWhenPresent, kCopy, kSchool,
     true, true, false, false, false, true, nullptr, WriteSanPaolo, SanPaoloLayoutShapes},
    {"7", "CBI.zip", "CBI.zip", kSingle, kZip, kSenderMedium,
     false, true, false, false, false, false, nullptr, WriteCbi, CbiLayoutShapes},
    {"8", "Popolare di Verona", "", kSingle, kCopy, kSchool,
     false, false, false, false, false, false, PrepareVerona, WriteVerona, MiurLayoutShapes},
    {"9", "Popolare della Marca", "", kSingle, kCopy, kSchool,
     false, false, false, false, false, false, PrepareMarca, WriteMarca, MiurLayoutShapes},
    {"10", "BCCEuganea.zip", "BCCEuganea.zip", kSingle, kZip, kSchool,
     false, false, false, false, false, false, PrepareBccEuganea, WriteBccEuganea, MiurLayoutShapes},
    {"11", "BCCTerraOtranto.zip", "BCCTerraOntrato.zip", kSingle, kZip, kSchool,
     false, false, false, false, false, false, PrepareBccTerraOtranto, WriteBccTerraOtranto, MiurLayoutShapes},
    {"12", "VENETO BANCA HOLDING SCPA", "", kManRev, kCopy, kInstituteBody,
     true, false, false, false, true, false, PrepareVenetoBanca, WriteVenetoBanca, VenetoCaricaLayoutShapes},
    {"13", "CARICA", "", kManRev, kCopy, kInstituteBody,
     true, true, false, false, true, false, PrepareCarica, WriteCarica, VenetoCaricaLayoutShapes},
    {"14", "Tracciato MIUR con IBAN e tracciabilita'", "", kSingle, kCopy, kSchool,
     false, false, false, false, false, false, PrepareMiurIbanTracc, WriteMiurIbanTracc, MiurLayoutShapes},
};

}  // namespace

const std::vector<BankMode>& BankModes() { return kModes; }

// Compares the whole text: "1" finds its row, while "01", " 1" and an empty argument find none.
// The pointer refers to the constant table, so callers may keep it and must not free it.
const BankMode* FindBankMode(std::string_view argument) {
    for (const BankMode& mode : kModes) {
        if (mode.argument == argument) return &mode;
    }
    // Null is an ordinary result here, the default mode, so callers test it before reading a row.
    return nullptr;
}

// Each shape lists label, maximum length, visibility and width, in that order; a width of 0 keeps
// the window's own. The lengths are upper limits only: in mode "3" both edits take up to 3
// characters, and a shorter value passes.
IdentifierShape ShapeIdentifiers(std::string_view argument) {
    // The second edit's caption as the window designs it.
    const std::string body = "Identificativo Ente";
    if (argument == "2" || argument == "12" || argument == "13") {
        return {{"Identificativo Istituto", 5, true, 0}, {body, 7, true, 0}};
    }
    if (argument == "3") return {{"Identificativo Istituto", 3, true, 0}, {body, 3, true, 0}};
    if (argument == "4") return {{"Identificativo Filiale", 5, true, 0}, {body, 3, true, 0}};
    if (argument == "5") return {{"Identificativo Filiale", 5, true, 0}, {body, 6, true, 0}};
    // The second edit is hidden in this mode, which matches its row: only the first identifier is
    // required.
    if (argument == "6") return {{"Identificativo Ente", 7, true, 0}, {body, 8, false, 0}};
    if (argument == "7") return {{"Identificativo Ente", 5, true, 0}, {"Nome supporto", 20, true, 200}};
    // Also the answer for the default mode and for unknown arguments, so a shape comes back even
    // where the table has no row.
    return {{"Identificativo Scuola", 8, true, 0}, {body, 8, false, 0}};
}

// Judges one character at a time and knows nothing of length, which is limited by the edit's
// shape.
bool IdentifierKeyAccepted(std::string_view argument, char32_t character) {
    if (argument == "7") return true;
    // Characters below the space pass, such as backspace (8); the space itself (32) does not.
    if (character < U' ') return true;
    return character >= U'0' && character <= U'9';
}

}  // namespace bankexport
