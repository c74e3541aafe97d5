#pragma once
// The names of XML signatures and XAdES, and finding their nodes, for the
// signing and the checking side alike.
#include <libxml/tree.h>

#include <string>
#include <vector>

namespace platform {

inline constexpr char kDsigNs[] = "http://www.w3.org/2000/09/xmldsig#";
inline constexpr char kXadesNs[] = "http://uri.etsi.org/01903/v1.3.2#";
inline constexpr char kSignedPropertiesType[] = "http://uri.etsi.org/01903#SignedProperties";
inline constexpr char kSha256[] = "http://www.w3.org/2001/04/xmlenc#sha256";

// Every element `name` of namespace `ns` under `node` (itself included), in document order.
std::vector<xmlNodePtr> FindElements(xmlNodePtr node, const char* ns, const char* name);
// The first child element `name` of namespace `ns`, nullptr when none.
xmlNodePtr ChildElement(xmlNodePtr node, const char* ns, const char* name);
bool IsElement(xmlNodePtr node, const char* ns, const char* name);
// An attribute's value, "" when missing; the text of an element.
std::string Attribute(xmlNodePtr node, const char* name);
std::string Text(xmlNodePtr node);

// Registers every "Id" attribute of the document as an ID, so that a reference
// "#id" finds its element: the documents carry no DTD to say so.
void RegisterIds(xmlDocPtr doc);

}  // namespace platform
