#pragma once
// libxml2 and xmlsec as every part of the program uses them: set up once, with
// no external resource ever loaded. A document may name a DTD, an entity or a
// schema by address; only files registered here (embedded in the program) are
// served, anything else is refused, so no file is read and no address reached
// while a document is parsed or validated.
#include <string>
#include <vector>

#include "platform/xml/embedded_files.h"

namespace platform {

// Sets up libxml2, xmlsec and its crypto back end; safe to call from anywhere,
// any number of times.
void EnsureXmlLibrary();

// Makes `files` loadable by the address EmbeddedAddress(file.name) gives.
void RegisterEmbeddedFiles(const EmbeddedFiles& files);
// "kv-embedded:/NAME": the address a registered file is loaded from; a file
// named by a relative address inside it resolves to another registered one.
std::string EmbeddedAddress(const std::string& name);

// The messages libxml2 and xmlsec report while a call runs on this thread,
// collected instead of printed; the constructor starts afresh.
class XmlErrorCapture {
public:
    XmlErrorCapture();
    ~XmlErrorCapture();
    XmlErrorCapture(const XmlErrorCapture&) = delete;
    XmlErrorCapture& operator=(const XmlErrorCapture&) = delete;
    // The messages, one per line, "" when none.
    std::string Text() const;
};

}  // namespace platform
