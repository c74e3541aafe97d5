/*
 * Small helpers over libxml2 trees that match elements by namespace and local name and copy
 * attribute values and text into std::string. The lookups and string readers accept a null node
 * and answer with nothing, so calls can be nested without a test at each level.
 */
#include "platform/xml/signature_nodes.h"

#include <xmlsec/xmltree.h>

#include <cstring>

namespace platform {

bool IsElement(xmlNodePtr node, const char* ns, const char* name) {
    // The namespace address is compared and not the prefix, so "ds:Signature" and a "Signature" in
    // the same default namespace both match.
    return node && node->type == XML_ELEMENT_NODE && node->ns && node->ns->href &&
           std::strcmp(reinterpret_cast<const char*>(node->ns->href), ns) == 0 &&
           std::strcmp(reinterpret_cast<const char*>(node->name), name) == 0;
}

std::vector<xmlNodePtr> FindElements(xmlNodePtr node, const char* ns, const char* name) {
    std::vector<xmlNodePtr> found;
    if (!node) return found;
    if (IsElement(node, ns, name)) found.push_back(node);
    // The search goes on below a match, so an element nested in another of the same name is found
    // as well, after it.
    for (xmlNodePtr child = node->children; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE) continue;
        std::vector<xmlNodePtr> inner = FindElements(child, ns, name);
        found.insert(found.end(), inner.begin(), inner.end());
    }
    return found;
}

xmlNodePtr ChildElement(xmlNodePtr node, const char* ns, const char* name) {
    for (xmlNodePtr child = node ? node->children : nullptr; child; child = child->next)
        if (IsElement(child, ns, name)) return child;
    return nullptr;
}

std::string Attribute(xmlNodePtr node, const char* name) {
    xmlChar* value = node ? xmlGetProp(node, reinterpret_cast<const xmlChar*>(name)) : nullptr;
    std::string out = value ? reinterpret_cast<const char*>(value) : "";
    xmlFree(value);
    return out;
}

std::string Text(xmlNodePtr node) {
    // The content includes the text of all descendants, joined together.
    xmlChar* value = node ? xmlNodeGetContent(node) : nullptr;
    std::string out = value ? reinterpret_cast<const char*>(value) : "";
    xmlFree(value);
    return out;
}

void RegisterIds(xmlDocPtr doc) {
    // The list ends with nullptr, and names are case-sensitive: an "ID" attribute is not
    // registered by this.
    static const xmlChar* ids[] = {reinterpret_cast<const xmlChar*>("Id"), nullptr};
    xmlSecAddIDs(doc, xmlDocGetRootElement(doc), ids);
}

}  // namespace platform
