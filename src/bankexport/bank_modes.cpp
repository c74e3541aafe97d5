/*
 * Keeps the differences between the banks in one constant table and answers the lookups on it. A
 * mode argument is matched against the rows; the row found supplies the functions, edit shapes and
 * flags of that bank, while an argument without a row falls back to the default mode's values. The
 * rows use designated initialisers, which must follow the order of the fields in BankMode or the
 * table does not compile. The table is built during static initialisation, so static initialisers
 * in other source files must not rely on it.
 */
#include "bankexport/bank_modes.h"

namespace bankexport {
namespace {

// The second edit's caption as the window designs it.
constexpr char kBody[] = "Identificativo Ente";

// One row per mode; what a row leaves out keeps the default of BankMode
// (one "ReMa" file delivered in a zip, the school identifier, no extra
// table). The archive of mode "11" is spelled differently from its bank name;
// both are what the banks and the users know.
const std::vector<BankMode> kModes = {
    {.argument = "1", .bankName = "tesmiur.zip", .archiveName = "tesmiur.zip",
     .prepare = PrepareMiurStandard, .write = WriteMiurStandard, .layoutShapes = MiurLayoutShapes},
    {.argument = "2", .bankName = "intesa.zip", .archiveName = "intesa.zip",
     .identifiers = IdentifierKind::InstituteAndBody,
     .identifierShape = {{"Identificativo Istituto", 5}, {kBody, 7}},
     .loadsStampDuties = true,
     .write = WriteIntesa, .layoutShapes = IntesaLayoutShapes},
    {.argument = "3", .bankName = "unicredit.zip", .archiveName = "unicredit.zip",
     .identifiers = IdentifierKind::InstituteAndBody,
     .identifierShape = {{"Identificativo Istituto", 3}, {kBody, 3}},
     .loadsStampDuties = true, .loadsPaymentMethods = true, .loadsYearDates = true,
     .write = WriteUnicredit, .layoutShapes = UnicreditLayoutShapes},
    {.argument = "4", .bankName = "MPS.zip", .archiveName = "MPS.zip",
     .identifiers = IdentifierKind::InstituteAndBody,
     .identifierShape = {{"Identificativo Filiale", 5}, {kBody, 3}},
     .loadsStampDuties = true, .loadsPaymentMethods = true,
     .write = WriteMps, .layoutShapes = MpsLayoutShapes},
    {.argument = "5", .bankName = "BancaRoma.zip", .archiveName = "BancaRoma.zip", .naming = FileNaming::ManRev,
     .identifiers = IdentifierKind::InstituteAndBody,
     .identifierShape = {{"Identificativo Filiale", 5}, {kBody, 6}},
     .loadsStampDuties = true, .loadsPaymentMethods = true, .loadsReasonCodes = true,
     .write = WriteBancaRoma, .layoutShapes = BancaRomaLayoutShapes},
    {.argument = "6", .bankName = "SanPaolo", .naming = FileNaming::ManRevWhenPresent,
     .delivery = Delivery::CopyToFolder,
     .identifierShape = {{"Identificativo Ente", 7}, {kBody, 8, false}},
     .loadsStampDuties = true, .loadsPaymentMethods = true, .onlyNonNegativeOrders = true,
     .write = WriteSanPaolo, .layoutShapes = SanPaoloLayoutShapes},
    {.argument = "7", .bankName = "CBI.zip", .archiveName = "CBI.zip",
     .identifiers = IdentifierKind::SenderAndMedium,
     .identifierShape = {{"Identificativo Ente", 5}, {"Nome supporto", 20, true, 200}},
     .identifiersTakeAnyCharacter = true,
     .loadsPaymentMethods = true, .readsSchoolTaxCode = true,
     .write = WriteCbi, .layoutShapes = CbiLayoutShapes},
    {.argument = "8", .bankName = "Popolare di Verona", .delivery = Delivery::CopyToFolder,
     .prepare = PrepareVerona, .write = WriteVerona, .layoutShapes = MiurLayoutShapes},
    {.argument = "9", .bankName = "Popolare della Marca", .delivery = Delivery::CopyToFolder,
     .prepare = PrepareMarca, .write = WriteMarca, .layoutShapes = MiurLayoutShapes},
    {.argument = "10", .bankName = "BCCEuganea.zip", .archiveName = "BCCEuganea.zip",
     .prepare = PrepareBccEuganea, .write = WriteBccEuganea, .layoutShapes = MiurLayoutShapes},
    {.argument = "11", .bankName = "BCCTerraOtranto.zip", .archiveName = "BCCTerraOntrato.zip",
     .prepare = PrepareBccTerraOtranto, .write = WriteBccTerraOtranto, .layoutShapes = MiurLayoutShapes},
    {.argument = "12", .bankName = "VENETO BANCA HOLDING SCPA", .naming = FileNaming::ManRev,
     .delivery = Delivery::CopyToFolder, .identifiers = IdentifierKind::InstituteAndBody,
     .identifierShape = {{"Identificativo Istituto", 5}, {kBody, 7}},
     .loadsStampDuties = true, .loadsSettlements = true,
     .prepare = PrepareVenetoBanca, .write = WriteVenetoBanca, .layoutShapes = VenetoBancaLayoutShapes},
    {.argument = "13", .bankName = "CARICA", .naming = FileNaming::ManRev,
     .delivery = Delivery::CopyToFolder, .identifiers = IdentifierKind::InstituteAndBody,
     .identifierShape = {{"Identificativo Istituto", 5}, {kBody, 7}},
     .loadsStampDuties = true, .loadsPaymentMethods = true, .loadsSettlements = true,
     .prepare = PrepareCarica, .write = WriteCarica, .layoutShapes = CaricaLayoutShapes},
    {.argument = "14", .bankName = "Tracciato MIUR con IBAN e tracciabilita'", .delivery = Delivery::CopyToFolder,
     .prepare = PrepareMiurIbanTracc, .write = WriteMiurIbanTracc, .layoutShapes = MiurLayoutShapes},
    // The first edit is the school's code at the bank (codice_ente_BT), the
    // second its IPA code (codice_ente); both may hold letters.
    {.argument = "15", .bankName = "OPI SIOPE+", .naming = FileNaming::ByWriter, .delivery = Delivery::CopyToFolder,
     .identifiers = IdentifierKind::InstituteAndBody,
     .identifierShape = {{"Codice ente BT", 20}, {"Codice IPA", 6}},
     .identifiersTakeAnyCharacter = true,
     .loadsSettlements = true, .readsSchoolTaxCode = true, .signsFlows = true, .remembersWorkingFolder = true,
     .settings = OpiSettings(), .checkSettings = CheckOpiSettings,
     .write = WriteOpi, .layoutShapes = OpiLayoutShapes},
};

}  // namespace

// The reference is to the table itself, in row order and without a copy. The table is constant and
// lives until the program ends, so pointers and references to its rows can be kept.
const std::vector<BankMode>& BankModes() { return kModes; }

// Compares the whole text, without trimming or numeric conversion: "1" does not match "10", and
// "01" or " 1" gives null. The first match wins, so the arguments in the table must stay unique.
// Callers have to test for null before using the row.
const BankMode* FindBankMode(std::string_view argument) {
    for (const BankMode& mode : kModes) {
        if (mode.argument == argument) return &mode;
    }
    return nullptr;
}

// Returns a copy, so the caller may alter it without touching the table. For example "6" gives a
// visible first edit of 7 characters and a hidden second one of 8; "1" names no shape in its row
// and so gets the same school shape as an unknown argument.
IdentifierShape ShapeIdentifiers(std::string_view argument) {
    const BankMode* mode = FindBankMode(argument);
    return mode != nullptr ? mode->identifierShape : kSchoolIdentifierShape;
}

// Judges one character at a time and knows nothing of length, which is limited separately by the
// maxLength of the edit. In mode "7" the letter A is accepted, in mode "3" it is refused.
bool IdentifierKeyAccepted(std::string_view argument, char32_t character) {
    const BankMode* mode = FindBankMode(argument);
    // The null test comes first because the default mode has no row; it then goes on to the
    // digits-only rule.
    if (mode != nullptr && mode->identifiersTakeAnyCharacter) return true;
    // Characters below the space are editing keys such as backspace (8); refusing them would make
    // it impossible to correct the text.
    if (character < U' ') return true;
    // Only the ASCII digits pass. The space, signs, separators and the digits of other scripts are
    // refused.
    return character >= U'0' && character <= U'9';
}

}  // namespace bankexport
