#pragma once
// An XML document read from bytes with nothing loaded from outside it: no DTD
// (a document carrying one is refused, which also keeps entity expansion out),
// no network, no file. Line numbers are kept for the messages.
#include <memory>
#include <string>
#include <string_view>

struct _xmlDoc;

namespace platform {

class XmlDocument {
public:
    // Throws AppError "Il file "NAME" non è un documento XML valido (riga N): ..."
    static XmlDocument Parse(std::string_view bytes, const std::string& name);

    _xmlDoc* Get() const { return doc_.get(); }
    const std::string& Name() const { return name_; }
    // The root element's local name and namespace ("" for none).
    std::string RootName() const;
    std::string RootNamespace() const;
    // The document as UTF-8 bytes, its text nodes as they are (nothing re-indented).
    std::string Serialize() const;
    // A copy of the whole document, with the lines of its nodes, to change apart from it.
    XmlDocument Copy() const;

private:
    struct Free {
        void operator()(_xmlDoc* doc) const;
    };
    XmlDocument(_xmlDoc* doc, std::string name) : doc_(doc), name_(std::move(name)) {}
    std::unique_ptr<_xmlDoc, Free> doc_;
    std::string name_;
};

}  // namespace platform
