/*
 * Owns a libxml2 tree together with the name used in its messages. Parse is where bytes are
 * checked: it refuses input that is too large, malformed or has a DOCTYPE, and returns a document
 * that has a root. RootName and RootNamespace rely on that root without testing for it. Copy
 * duplicates the whole tree, so changes to one do not reach the other.
 */
#include "platform/xml/xml_document.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <climits>

#include "platform/errors.h"
#include "platform/xml/xml_library.h"

namespace platform {

void XmlDocument::Free::operator()(_xmlDoc* doc) const { xmlFreeDoc(doc); }

XmlDocument XmlDocument::Parse(std::string_view bytes, const std::string& name) {
    XmlErrorCapture errors;
    const std::string refused = "Il file \"" + name + "\" non è un documento XML valido";
    // libxml2 takes the size as an int, so a larger one must be refused before the cast.
    if (bytes.size() > static_cast<size_t>(INT_MAX)) throw AppError(refused + ": troppo grande");
    xmlParserCtxtPtr context = xmlNewParserCtxt();
    if (!context) throw AppError(refused + ": memoria insufficiente");
    // The parser may not use the network, and line numbers beyond 65535 are kept for the message
    // below.
    xmlDocPtr doc = xmlCtxtReadMemory(context, bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr,
                                      XML_PARSE_NONET | XML_PARSE_BIG_LINES);
    // Read before the context is freed, as the error is stored inside it.
    const int line = context->lastError.line;
    xmlFreeParserCtxt(context);
    if (!doc) {
        const std::string text = errors.Text();
        throw AppError(refused + (line > 0 ? " (riga " + std::to_string(line) + ")" : "") + ": " +
                       (text.empty() ? "documento vuoto o illeggibile" : text.substr(0, text.find('\n'))));
    }
    // Takes ownership before the last two tests, so the tree is freed when they throw.
    XmlDocument document(doc, name);
    if (doc->intSubset || doc->extSubset)
        throw AppError(refused + ": contiene una dichiarazione DOCTYPE, che un flusso non può avere");
    if (!xmlDocGetRootElement(doc)) throw AppError(refused + ": manca l'elemento radice");
    return document;
}

std::string XmlDocument::RootName() const {
    return reinterpret_cast<const char*>(xmlDocGetRootElement(doc_.get())->name);
}

std::string XmlDocument::RootNamespace() const {
    xmlNodePtr root = xmlDocGetRootElement(doc_.get());
    // A root without a namespace gives "".
    return root->ns && root->ns->href ? reinterpret_cast<const char*>(root->ns->href) : "";
}

std::string XmlDocument::Serialize() const {
    xmlChar* buffer = nullptr;
    int size = 0;
    xmlDocDumpMemoryEnc(doc_.get(), &buffer, &size, "UTF-8");
    if (!buffer) throw AppError("Impossibile scrivere il documento XML \"" + name_ + "\": memoria insufficiente");
    // Copied by size, then the buffer that libxml2 allocated is freed with its own function.
    std::string out(reinterpret_cast<const char*>(buffer), static_cast<size_t>(size));
    xmlFree(buffer);
    return out;
}

XmlDocument XmlDocument::Copy() const {
    xmlDocPtr copy = xmlCopyDoc(doc_.get(), 1);
    if (!copy) throw AppError("Impossibile copiare il documento XML \"" + name_ + "\": memoria insufficiente");
    return XmlDocument(copy, name_);
}

}  // namespace platform
