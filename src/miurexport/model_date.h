/*
 * Gives the dates of the annual programme as text. BindDate returns the root view, and each date
 * is one attribute of its own child element; FlowIdentification trims the text and converts it
 * with StrToDate.
 */
#pragma once
// The dates document: root ROOT_DATE, the text of the field DATE_XML of
// "itsprgan.xml".
#include "miurexport/xml_view.h"

namespace miurexport {

class TXMLDATA_DIRIGENTEType : public XmlNodeView {
public:
    using XmlNodeView::XmlNodeView;
    MX_XML_ATTRIBUTE(Data_Predisposizione_dirigente)
};

class TXMLDATA_GIUNTAType : public XmlNodeView {
public:
    using XmlNodeView::XmlNodeView;
    MX_XML_ATTRIBUTE(Data_Proposta_Giunta)
};

class TXMLDATA_CONSIGLIOType : public XmlNodeView {
public:
    using XmlNodeView::XmlNodeView;
    MX_XML_ATTRIBUTE(Data_Approvazione_Consiglio)
};

class TXMLROOT_DATEType : public XmlNodeView {
public:
    using XmlNodeView::XmlNodeView;
    MX_XML_CHILD(TXMLDATA_DIRIGENTEType, DATA_DIRIGENTE)
    MX_XML_CHILD(TXMLDATA_GIUNTAType, DATA_GIUNTA)
    MX_XML_CHILD(TXMLDATA_CONSIGLIOType, DATA_CONSIGLIO)
};

// Goes through BindRoot like the other models, so a different root name is an error.
inline TXMLROOT_DATEType BindDate(const XmlDocument& document) {
    return TXMLROOT_DATEType(BindRoot(document, "ROOT_DATE"));
}

}  // namespace miurexport
