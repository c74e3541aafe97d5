#pragma once
// What every window toolkit's test of the exporter's window starts from and
// checks: the working folder it opens on, the identifier edits in each mode,
// the working folder's row.
#include <vector>

#include "bank_test_support.h"

namespace bank_test {

// Three lists, one dated in the future (not offered); the identifiers saved
// for mode "2".
inline void FillWindowFolder(BankFolder& folder) {
    folder.AddList(1, PacketDateFromToday(-3), {}, {}, "Banca Uno");
    folder.AddList(2, PacketDateFromToday(2), {}, {}, "Banca Futura");
    folder.AddList(3, TodayPacketDate(), {}, {}, "Banca Tre");
    folder.WriteFiles();
    folder.Temp().Write("install/usr/zel/xba/Banca.ini",
                        "[Dati2]\r\nIdentificativo=12345\r\nIdentificativoEnte=7654321\r\n");
}

struct ShapeCase {
    const char* mode;
    const char* firstLabel;
    int firstMax;
    const char* secondLabel;  // nullptr: hidden
    int secondMax;
    int secondWidth = 110;    // as designed
};

inline const std::vector<ShapeCase>& IdentifierShapes() {
    static const std::vector<ShapeCase> cases = {
        {"2", "Identificativo Istituto", 5, "Identificativo Ente", 7},
        {"3", "Identificativo Istituto", 3, "Identificativo Ente", 3},
        {"4", "Identificativo Filiale", 5, "Identificativo Ente", 3},
        {"5", "Identificativo Filiale", 5, "Identificativo Ente", 6},
        {"6", "Identificativo Ente", 7, nullptr, 0},
        {"7", "Identificativo Ente", 5, "Nome supporto", 20, 200},
        {"12", "Identificativo Istituto", 5, "Identificativo Ente", 7},
        {"13", "Identificativo Istituto", 5, "Identificativo Ente", 7},
        {"1", "Identificativo Scuola", 8, nullptr, 0},
        {"", "Identificativo Scuola", 8, nullptr, 0},
    };
    return cases;
}

// The working folder's label and "Cambia cartella..." show only in a mode
// that remembers its folder, whole (the folder is the test's own, short).
struct FolderRowCase {
    const char* mode;
    bool shown;
};

inline const std::vector<FolderRowCase>& FolderRowCases() {
    static const std::vector<FolderRowCase> cases = {{"15", true}, {"14", false}, {"2", false}, {"", false}};
    return cases;
}

inline constexpr const char* kFolderLabelStart = "Cartella di lavoro: ";
inline constexpr const char* kChangeFolderCaption = "Cambia cartella...";

}  // namespace bank_test
