#pragma once
// The texts of the final-accounts export (mode "2") and of the staff-cost
// regeneration (mode "4"): the stops' error boxes and the status line.
#include "miurexport/stop_messages.h"

namespace miurexport {

// The stops. After the box the export ends: no archive, no folder opened.
inline constexpr const char* kModelKNotCompiled =
    "Attenzione!\r\nIl Modello K per l'esercizio finanziario selezionato non risulta compilato. Impossibile "
    "continuare l'esportazione.";
inline constexpr const char* kModelMNotCompiled =
    "Attenzione!\r\nIl Modello M per l'esercizio finanziario selezionato non risulta compilato. Impossibile "
    "continuare l'esportazione.";

// laInformation while the files are written and packed.
inline constexpr const char* kStatusSdcont = "Elaborazione file \"c_sdcont.txt\" in corso...";
inline constexpr const char* kStatusTestata = "Salvataggio file \"c_testata.txt\" in corso...";
inline constexpr const char* kStatusModk = "Elaborazione file \"c_modk.txt\" in corso...";
inline constexpr const char* kStatusModm = "Elaborazione file \"c_modm.txt\" in corso...";
inline constexpr const char* kStatusModle = "Elaborazione file \"c_modle.txt\" in corso...";
inline constexpr const char* kStatusModlu = "Elaborazione file \"c_modlu.txt\" in corso...";
inline constexpr const char* kStatusPackage = "Creazione pacchetto \"vidcons.zip\" in corso...";

// The members of the final-accounts archive, in the order they are packed.
inline constexpr const char* kTestataFile = "c_testata.txt";
inline constexpr const char* kSdcontFile = "c_sdcont.txt";
inline constexpr const char* kModkFile = "c_modk.txt";
inline constexpr const char* kModmFile = "c_modm.txt";
inline constexpr const char* kModleFile = "c_modle.txt";
inline constexpr const char* kModluFile = "c_modlu.txt";

}  // namespace miurexport
