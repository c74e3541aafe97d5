/*
 * Installs the hooks through which libxml2 and xmlsec load and report. The one-time set-up puts in
 * an entity loader that serves only the bytes of a mutex-guarded registry, and error handlers that
 * append to a text kept per thread. Registering files fills the registry; a capture object empties
 * the thread's text, lets a library call fill it and hands it out. The capture therefore has to
 * exist before the call whose messages are wanted.
 */
#include "platform/xml/xml_library.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlerror.h>
#include <xmlsec/crypto.h>
#include <xmlsec/errors.h>
#include <xmlsec/xmlsec.h>

#include <cstring>
#include <map>
#include <mutex>
#include <stdexcept>

#include "platform/errors.h"

namespace platform {
namespace {

constexpr char kEmbeddedScheme[] = "kv-embedded:/";

std::mutex& RegistryMutex() {
    static std::mutex mutex;
    return mutex;
}
// The values are views, not copies: the bytes registered must stay alive for as long as a file may
// still be loaded. Read and write it only under RegistryMutex.
std::map<std::string, std::string_view>& Registry() {
    static std::map<std::string, std::string_view> files;
    return files;
}

// One text per thread, shared by the captures on it: an inner capture empties what an outer one
// has gathered, both when it starts and when it ends.
thread_local std::string tCaptured;

void Capture(const std::string& line) {
    if (!tCaptured.empty()) tCaptured += "\n";
    tCaptured += line;
}

// libxml2 ends its messages with a newline, which would double the one Capture puts between lines.
// Null gives "".
std::string Trimmed(const char* text) {
    std::string out = text ? text : "";
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    return out;
}

void StructuredError(void*, xmlErrorPtr error) {
    if (error && error->message) Capture(Trimmed(error->message));
}

void GenericError(void*, const char*, ...) {
    // Only the structured handler's texts are kept: the generic one gets the
    // same messages in pieces.
}

// The subject is prefixed first and the object after it, so the line reads "object: subject:
// message"; an absent part, or an object called "unknown", is left out.
void XmlsecError(const char*, int, const char*, const char* errorObject, const char* errorSubject, int,
                 const char* message) {
    std::string line = Trimmed(message);
    if (errorSubject && *errorSubject) line = std::string(errorSubject) + ": " + line;
    if (errorObject && *errorObject && std::strcmp(errorObject, "unknown") != 0) line = std::string(errorObject) + ": " + line;
    Capture(line);
}

// Registered files come from memory under their address; every other address
// (a file, http://, a DTD named by a document) is refused.
xmlParserInputPtr EntityLoader(const char* url, const char*, xmlParserCtxtPtr context) {
    const std::string address = url ? url : "";
    std::string_view bytes;
    bool found = false;
    // Matches only at position 0: "kv-embedded:/a.xsd" looks up "a.xsd", while the scheme further
    // inside an address does not count.
    if (address.rfind(kEmbeddedScheme, 0) == 0) {
        const std::lock_guard<std::mutex> lock(RegistryMutex());
        const auto it = Registry().find(address.substr(std::strlen(kEmbeddedScheme)));
        if (it != Registry().end()) {
            bytes = it->second;
            found = true;
        }
    }
    if (!found) {
        Capture("risorsa esterna non caricata (il programma non ne legge): " + address);
        return nullptr;
    }
    xmlParserInputBufferPtr buffer =
        xmlParserInputBufferCreateMem(bytes.data(), static_cast<int>(bytes.size()), XML_CHAR_ENCODING_NONE);
    if (!buffer) return nullptr;
    xmlParserInputPtr input = xmlNewIOInputStream(context, buffer, XML_CHAR_ENCODING_NONE);
    if (!input) {
        xmlFreeParserInputBuffer(buffer);
        return nullptr;
    }
    // The address is the base the file's own relative references resolve against.
    input->filename = reinterpret_cast<const char*>(xmlStrdup(reinterpret_cast<const xmlChar*>(address.c_str())));
    return input;
}

void SetUp() {
    // The xmlThrDef calls set the defaults for threads started later, the xmlSet calls the
    // handlers of the thread running this; both are needed.
    xmlInitParser();
    xmlSetExternalEntityLoader(EntityLoader);
    xmlThrDefSetStructuredErrorFunc(nullptr, StructuredError);
    xmlThrDefSetGenericErrorFunc(nullptr, GenericError);
    xmlSetStructuredErrorFunc(nullptr, StructuredError);
    xmlSetGenericErrorFunc(nullptr, GenericError);
    xmlSecErrorsSetCallback(XmlsecError);
    // xmlSecCheckVersion answers 1 for a compatible library, the others report failure by a
    // negative number. The chain stops at the first failure, as each step builds on the one
    // before.
    if (xmlSecInit() < 0 || xmlSecCheckVersion() != 1 || xmlSecCryptoAppInit(nullptr) < 0 || xmlSecCryptoInit() < 0)
        throw AppError("Impossibile inizializzare la libreria delle firme XML: " + tCaptured);
}

}  // namespace

void EnsureXmlLibrary() {
    static std::once_flag once;
    // A run that throws does not count as done: the AppError reaches the caller and the next call
    // tries the set-up again.
    std::call_once(once, SetUp);
}

void RegisterEmbeddedFiles(const EmbeddedFiles& files) {
    EnsureXmlLibrary();
    const std::lock_guard<std::mutex> lock(RegistryMutex());
    // A name registered again replaces its earlier view, so names must be distinct among all the
    // sets of files registered.
    for (const EmbeddedFile& file : files.files) Registry()[file.name] = file.bytes;
}

std::string EmbeddedAddress(const std::string& name) { return kEmbeddedScheme + name; }

XmlErrorCapture::XmlErrorCapture() {
    EnsureXmlLibrary();
    // libxml2 keeps its handlers per thread: a thread started before the set-up
    // took the defaults of then.
    xmlSetStructuredErrorFunc(nullptr, StructuredError);
    xmlSetGenericErrorFunc(nullptr, GenericError);
    tCaptured.clear();
}

XmlErrorCapture::~XmlErrorCapture() { tCaptured.clear(); }

std::string XmlErrorCapture::Text() const { return tCaptured; }

}  // namespace platform
