#pragma once
// The last check of a flow before it is delivered: valid against the bundled
// flow schema. The rules of opi_rules.h stop what the school's data would get
// wrong; a flow that passes them and still breaks the schema was written wrong
// by the program, and is never delivered.
#include <string>

namespace bankexport {

// "" when the flow `xml` (named `fileName`) is valid; otherwise the Italian
// message that says the flow was not delivered, that the fault is the
// program's, and libxml2's first problems. A draft (`signedFlow` false) may
// lack the signature the schema asks for, and nothing else.
std::string FlowSchemaFault(const std::string& fileName, const std::string& xml, bool signedFlow);

}  // namespace bankexport
