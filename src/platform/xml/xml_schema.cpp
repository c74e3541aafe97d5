/*
 * Compiles an embedded schema in the constructor and checks documents against it, with a new
 * validation context for each call. libxml2 reports each problem through a callback that appends
 * to the caller's vector, so the list grows while the validation runs.
 */
#include "platform/xml/xml_schema.h"

#include <libxml/xmlschemas.h>

#include "platform/errors.h"
#include "platform/xml/xml_document.h"
#include "platform/xml/xml_library.h"

namespace platform {
namespace {

// The sink is the vector Validate passes at registration; the cast relies on that exact type.
void CollectProblem(void* sink, xmlErrorPtr error) {
    if (!error || !error->message) return;
    std::string text = error->message;
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    static_cast<std::vector<XmlProblem>*>(sink)->push_back({error->line, "Non conforme allo schema: " + text});
}

}  // namespace

void XmlSchema::Free::operator()(_xmlSchema* schema) const { xmlSchemaFree(schema); }

XmlSchema::XmlSchema(const EmbeddedFiles& files) {
    RegisterEmbeddedFiles(files);
    XmlErrorCapture errors;
    // Read through the entity loader under its embedded address, so that the
    // relative schemaLocation of each import and include resolves beside it.
    const std::string address = EmbeddedAddress(files.main);
    xmlSchemaParserCtxtPtr parser = xmlSchemaNewParserCtxt(address.c_str());
    if (parser) {
        schema_.reset(xmlSchemaParse(parser));
        // The parser context is freed whether or not the parse gave a schema; a finished schema
        // does not need it.
        xmlSchemaFreeParserCtxt(parser);
    }
    if (!schema_) throw AppError("Schema XML \"" + files.main + "\" non leggibile: " + errors.Text());
}

std::vector<XmlProblem> XmlSchema::Validate(const XmlDocument& document) const {
    XmlErrorCapture errors;
    std::vector<XmlProblem> problems;
    // The state of one validation lives in this context, so concurrent calls share only the
    // compiled schema.
    xmlSchemaValidCtxtPtr context = xmlSchemaNewValidCtxt(schema_.get());
    if (!context) throw AppError("Memoria insufficiente per la verifica dello schema");
    xmlSchemaSetValidStructuredErrors(context, CollectProblem, &problems);
    const int result = xmlSchemaValidateDoc(context, document.Get());
    xmlSchemaFreeValidCtxt(context);
    // A positive result means an invalid document, a negative one an internal failure. If neither
    // reached the callback, this entry keeps the empty list from passing for "valid".
    if (result != 0 && problems.empty())
        problems.push_back({0, "Non conforme allo schema: " + (errors.Text().empty() ? "verifica non riuscita" : errors.Text())});
    return problems;
}

}  // namespace platform
