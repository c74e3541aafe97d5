#pragma once
// Read-only typed views over the small XML documents that the host stores in
// dataset fields (the Model C, Model K and dates documents). A view wraps one
// element; its accessors bear the names of the child elements and attributes
// they reach, case included. A missing element or attribute is an error: the
// views never make up a value.
#include <string>
#include <string_view>

#include <pugixml.hpp>

#include "platform/errors.h"

namespace miurexport {

// Runs `read` over a document that the host stores in a field of an input
// file; whatever fails inside (text that is not XML, an element missing, a
// value that does not convert) comes out as an AppError naming the file and
// the field, so the person knows where to look.
std::string FieldDocumentError(std::string_view file, std::string_view field, std::string_view detail);
template <class Read>
auto ReadFieldDocument(std::string_view file, std::string_view field, Read&& read) -> decltype(read()) {
    try {
        return read();
    } catch (const platform::AppError& error) {
        throw platform::AppError(FieldDocumentError(file, field, error.what()));
    }
}

// The document component: holds one document text at a time. The views taken
// from it are valid until the next LoadFromText or the component's end.
class XmlDocument {
public:
    XmlDocument() = default;
    XmlDocument(const XmlDocument&) = delete;
    XmlDocument& operator=(const XmlDocument&) = delete;

    // Parses `text` (UTF-8, whatever its declaration says: the dataset layer has
    // already decoded it). Text that is not well-formed XML throws AppError.
    void LoadFromText(std::string_view text);
    // The document element; AppError when no document is loaded.
    pugi::xml_node DocumentElement() const;

private:
    pugi::xml_document doc_;
    bool loaded_ = false;
};

class XmlNodeView {
public:
    explicit XmlNodeView(pugi::xml_node node) : node_(node) {}
    const char* ElementName() const { return node_.name(); }
    pugi::xml_node Node() const { return node_; }

protected:
    // The child element of that exact name; AppError when the element has none.
    pugi::xml_node ChildElement(const char* name) const;
    // The attribute's text; AppError when the element lacks it.
    std::string Attribute(const char* name) const;
    template <class View>
    View Child(const char* name) const {
        return View(ChildElement(name));
    }

private:
    pugi::xml_node node_;
};

// The view of the document element, after checking that it has the expected name.
pugi::xml_node BindRoot(const XmlDocument& document, const char* rootName);

// An amount held by a model attribute: trimmed and read with the user's own
// decimal separator (the host writes "1234,56" under Italian settings).
// ConversionError when it is not a number.
double ModelAmount(std::string_view attributeText);

}  // namespace miurexport

// Accessor shorthands for the view classes.
#define MX_XML_CHILD(ViewType, Name) \
    ViewType Name() const { return Child<ViewType>(#Name); }
#define MX_XML_ATTRIBUTE(Name) \
    std::string Name() const { return Attribute(#Name); }
