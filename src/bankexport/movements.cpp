/*
 * Turns the XML text of a list's movements into two vectors of orders. ReadMovements checks the
 * document and its root, then runs ReadOrders once for each kind, with a table of names telling
 * the two apart. Ids are converted at once, but amounts stay as text until HasNoNegativeAmount
 * asks for them. A bad amount therefore does not prevent reading a list whose amounts are never
 * examined.
 */
#include "bankexport/movements.h"

#include <pugixml.hpp>

#include "platform/text/encoding.h"
#include "platform/errors.h"
#include "platform/text/format_settings.h"
#include "platform/text/numtext.h"

namespace bankexport {
namespace {

// Element and attribute names of one kind of order, so that a single reader serves both kinds.
struct OrderNames {
    const char* collection;
    const char* item;
    const char* id;
    const char* code;
    const char* competence;
    const char* residue;
};
constexpr OrderNames kMandato{"MANDATI", "MANDATO", "idMandato", "Codice_Man", "Importo_Man_Comp",
                              "Importo_Man_Res"};
constexpr OrderNames kReversale{"REVERSALI", "REVERSALE", "idReversale", "Codice_Rev", "Importo_Rev_Comp",
                                "Importo_Rev_Res"};

std::string DocumentError(const std::string& listName, const std::string& detail) {
    return "Errore nel file \"DISTINTE.xml\", campo \"MOV_DISTINTA\", Distinta " + listName +
           ": l'elenco dei movimenti non è valido (" + detail + ").";
}

// Keeps an absent attribute (nullopt) apart from one that is present but empty (""), which
// pugixml's value() alone would return alike.
std::optional<std::string> AttributeText(const pugi::xml_node& node, const char* name) {
    const pugi::xml_attribute attribute = node.attribute(name);
    if (!attribute) return std::nullopt;
    return std::string(attribute.value());
}

std::vector<MovementOrder> ReadOrders(const pugi::xml_node& root, const OrderNames& names,
                                      const std::string& listName) {
    std::vector<MovementOrder> orders;
    // A missing collection element gives a null node without children, so the loop does not run
    // and the result is empty.
    for (const pugi::xml_node item : root.child(names.collection).children(names.item)) {
        const std::optional<std::string> idText = AttributeText(item, names.id);
        if (!idText) {
            throw platform::AppError(DocumentError(listName, std::string(names.item) + " senza " + names.id));
        }
        MovementOrder order;
        // Blanks around the id are dropped first: " 007 " becomes 7, and IdText then gives "7".
        if (!platform::TryStrToInt64(platform::Trim(*idText), order.id)) {
            throw platform::AppError(
                DocumentError(listName, std::string(names.id) + " \"" + *idText + "\" non è un numero intero"));
        }
        order.code = AttributeText(item, names.code).value_or(std::string());
        order.competenceText = AttributeText(item, names.competence);
        order.residueText = AttributeText(item, names.residue);
        orders.push_back(std::move(order));
    }
    return orders;
}

// The host writes amounts with the regional decimal separator or with ".";
// either is read.
double ReadAmount(const std::optional<std::string>& text, const char* what, int64_t id) {
    if (!text) {
        throw platform::AppError("Movimento " + std::to_string(id) + ": manca l'importo " + what + ".");
    }
    double value = 0.0;
    const char separator = platform::CurrentFormatSettings().decimalSeparator;
    // The regional separator is tried first, then the alternative: a point when the region uses a
    // comma, a comma when it uses a point.
    if (platform::TryStrToFloat(*text, value, separator)) return value;
    if (platform::TryStrToFloat(*text, value, separator == '.' ? ',' : '.')) return value;
    throw platform::AppError("Movimento " + std::to_string(id) + ": l'importo " + what + " \"" + *text +
                             "\" non è un numero.");
}

}  // namespace

bool MovementOrder::HasNoNegativeAmount() const {
    // A negative competence amount settles the answer, so the residue is read only when competence
    // is zero or more. With "-5" and a missing residue the result is false, without an exception.
    return ReadAmount(competenceText, "di competenza", id) >= 0.0 &&
           ReadAmount(residueText, "a residuo", id) >= 0.0;
}

Movements ReadMovements(std::string_view xmlText, const std::string& listName) {
    pugi::xml_document document;
    // The text is taken as UTF-8 whatever encoding its XML declaration names.
    const pugi::xml_parse_result parsed =
        document.load_buffer(xmlText.data(), xmlText.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!parsed) throw platform::AppError(DocumentError(listName, parsed.description()));
    const pugi::xml_node root = document.document_element();
    // The string_view makes this a comparison of text; comparing the two char pointers would
    // compare addresses.
    if (std::string_view(root.name()) != "MOVIMENTI") {
        throw platform::AppError(DocumentError(listName, "manca l'elemento MOVIMENTI"));
    }
    Movements movements;
    movements.mandati = ReadOrders(root, kMandato, listName);
    movements.reversali = ReadOrders(root, kReversale, listName);
    return movements;
}

}  // namespace bankexport
