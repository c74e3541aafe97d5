#pragma once
// Stop messages shared by the monthly and the final-accounts exports.
namespace miurexport {

// "itsprgan.xml" holds no record: the school is not tied to its main seat.
inline constexpr const char* kNoMainSchool =
    "Attenzione!\r\nImpossibile continuare l'esportazione. Controllare l'associazione dell'istituto da cui si "
    "stanno estrendo i dati con la sede principale.\r\n Nel programma \"Plessario\" su \"OV Desktop / "
    "Utilit\xC3\xA0 / Amministrazione\".";

}  // namespace miurexport
