#pragma once
// The movements document that the host keeps in each list's MOV_DISTINTA:
//   <MOVIMENTI>
//     <MANDATI><MANDATO idMandato=".." Codice_Man=".." Importo_Man_Comp=".." Importo_Man_Res=".."/>...</MANDATI>
//     <REVERSALI><REVERSALE idReversale=".." Codice_Rev=".." Importo_Rev_Comp=".." Importo_Rev_Res=".."/>...</REVERSALI>
//   </MOVIMENTI>
// The program only reads it. Ids are integers; their plain decimal text is what
// the writers match against the host's order files ("007" is order 7).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bankexport {

struct MovementOrder {
    int64_t id = 0;
    std::string code;                           // Codice_Man / Codice_Rev ("" when absent)
    std::optional<std::string> competenceText;  // Importo_*_Comp as written
    std::optional<std::string> residueText;     // Importo_*_Res as written

    std::string IdText() const { return std::to_string(id); }
    // Both amounts zero or more. Reads the two amounts: a missing or malformed
    // one throws AppError naming the order.
    bool HasNoNegativeAmount() const;
};

struct Movements {
    std::vector<MovementOrder> mandati;    // document order
    std::vector<MovementOrder> reversali;  // document order
};

// Parses the document. A text that is not well-formed XML, a root other than
// MOVIMENTI, or an order without its id (or with an id that is not an integer)
// throws AppError with an Italian text naming `listName`. A missing MANDATI or
// REVERSALI element is an empty collection.
Movements ReadMovements(std::string_view xmlText, const std::string& listName);

}  // namespace bankexport
