/*
 * Parses small XML documents with pugixml and reaches their parts by exact name, turning each
 * failure into an AppError with an Italian message. XmlDocument owns the tree, BindRoot checks the
 * name of its root, and the views go on from there to children and attributes. The nodes handed
 * out are light handles into that tree and own nothing.
 */
#include "miurexport/xml_view.h"

#include <cstring>

#include "platform/text/encoding.h"
#include "platform/errors.h"
#include "platform/text/numtext.h"

namespace miurexport {

std::string FieldDocumentError(std::string_view file, std::string_view field, std::string_view detail) {
    return "Il documento contenuto nel campo \"" + std::string(field) + "\" del file \"" + std::string(file) +
           "\" non \xC3\xA8 valido: " + std::string(detail);
}

void XmlDocument::LoadFromText(std::string_view text) {
    // Cleared before parsing, so a text that fails does not leave the document marked as loaded.
    loaded_ = false;
    doc_.reset();
    const pugi::xml_parse_result result =
        doc_.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!result)
        throw platform::AppError("Documento XML non valido: " + std::string(result.description()) +
                                 " (posizione " + std::to_string(result.offset) + ")");
    loaded_ = true;
}

pugi::xml_node XmlDocument::DocumentElement() const {
    // pugixml can keep a partial tree after a failed parse; testing the flag first keeps that tree
    // out of reach.
    pugi::xml_node root = loaded_ ? doc_.document_element() : pugi::xml_node();
    if (!root) throw platform::AppError("Documento XML vuoto: manca l'elemento radice");
    return root;
}

// Looks at direct children only and passes over text and comments. When a name is repeated, the
// first element in document order is returned.
pugi::xml_node XmlNodeView::ChildElement(const char* name) const {
    // pugixml compares names exactly, case included, as the bindings did.
    for (pugi::xml_node child = node_.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_element && std::strcmp(child.name(), name) == 0) return child;
    throw platform::AppError(std::string("Elemento \"") + name + "\" mancante in \"" + node_.name() + "\"");
}

// An attribute that is present but empty gives an empty string; only a missing one throws.
std::string XmlNodeView::Attribute(const char* name) const {
    for (pugi::xml_attribute attribute = node_.first_attribute(); attribute; attribute = attribute.next_attribute())
        if (std::strcmp(attribute.name(), name) == 0) return attribute.value();
    throw platform::AppError(std::string("Attributo \"") + name + "\" mancante nell'elemento \"" + node_.name() +
                             "\"");
}

pugi::xml_node BindRoot(const XmlDocument& document, const char* rootName) {
    pugi::xml_node root = document.DocumentElement();
    if (std::strcmp(root.name(), rootName) != 0)
        throw platform::AppError(std::string("Documento XML inatteso: l'elemento radice è \"") + root.name() +
                                 "\" invece di \"" + rootName + "\"");
    return root;
}

double ModelAmount(std::string_view attributeText) { return platform::StrToFloat(platform::Trim(attributeText)); }

}  // namespace miurexport
