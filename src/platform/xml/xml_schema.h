#pragma once
// A W3C XML schema read from files built into the program, and the check of a
// document against it. Its imports and includes resolve among those files only.
#include <memory>
#include <string>
#include <vector>

#include "platform/xml/embedded_files.h"

struct _xmlSchema;

namespace platform {

class XmlDocument;

// One thing the schema does not allow: the document's line (0 when the node was
// made in memory) and the message, "Non conforme allo schema: " and
// libxml2's own text (in English: it names the elements and the rule).
struct XmlProblem {
    int line = 0;
    std::string message;
};

class XmlSchema {
public:
    // Throws AppError when the schema itself cannot be read (a build fault).
    explicit XmlSchema(const EmbeddedFiles& files);

    // Every problem found; empty when the document is valid. Safe to call from
    // several threads at once.
    std::vector<XmlProblem> Validate(const XmlDocument& document) const;

private:
    struct Free {
        void operator()(_xmlSchema* schema) const;
    };
    std::unique_ptr<_xmlSchema, Free> schema_;
};

}  // namespace platform
