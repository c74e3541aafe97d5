#pragma once
// The Model K document ("Modello K", the balance sheet): assets and
// liabilities with their opening values and changes. Root ROOT_MODELLO_K, the
// text of the field IMPORTI_XML of "C_MODK.xml". Children are found by name,
// so their order in the document does not matter.
//
//   XmlDocument doc;
//   doc.LoadFromText(text);
//   TXMLROOT_MODELLO_KType k = BindModelloK(doc);
//   double v = ModelAmount(k.IMMOBILIZZAZIONI().MATERIALI().TERRENI().Iniziali());
#include "miurexport/xml_view.h"

namespace miurexport {

// Every leaf of Model K carries the same pair: Iniziali, the value at the start
// of the year, and Variazioni, the change during the year.
class TXMLValoriKType : public XmlNodeView {
public:
    using XmlNodeView::XmlNodeView;
    MX_XML_ATTRIBUTE(Iniziali)
    MX_XML_ATTRIBUTE(Variazioni)
};

#define MX_MODEL_K_LEAF(Name)                            \
    class TXML##Name##Type : public TXMLValoriKType {     \
    public:                                               \
        using TXMLValoriKType::TXMLValoriKType;           \
    };

MX_MODEL_K_LEAF(DIRITTI_BREVETTO)
MX_MODEL_K_LEAF(CONCESSIONI)
MX_MODEL_K_LEAF(ALTRE)
MX_MODEL_K_LEAF(TERRENI)
MX_MODEL_K_LEAF(IMPIANTI)
MX_MODEL_K_LEAF(ATTREZZATURE)
MX_MODEL_K_LEAF(MEZZI)
MX_MODEL_K_LEAF(IMMOBILIZZAZIONI_ACCONTI)
MX_MODEL_K_LEAF(ALTRI_BENI)
MX_MODEL_K_LEAF(CONSORZI)
MX_MODEL_K_LEAF(RETI_SCUOLE)
MX_MODEL_K_LEAF(ALTRE_PARTECIPAZIONI)
// STATO and ALTRI occur under FINANZIARIE, CREDITI and RESIDUIPASSIVI with one class.
MX_MODEL_K_LEAF(STATO)
MX_MODEL_K_LEAF(ALTRI)
MX_MODEL_K_LEAF(MATERIE_PRIME)
MX_MODEL_K_LEAF(PRODOTTI_SEMILAVORATI)
MX_MODEL_K_LEAF(PRODOTTI_FINITI)
MX_MODEL_K_LEAF(TITOLI_STATO)
MX_MODEL_K_LEAF(ALTRI_TITOLI)
MX_MODEL_K_LEAF(DEPOSITI_BANCARI)
MX_MODEL_K_LEAF(DEFICIT_PATRIMONIALE)
MX_MODEL_K_LEAF(DEBITIVERSOBANCHE)
MX_MODEL_K_LEAF(CONSISTENZA_PATRIMONIALE)

#undef MX_MODEL_K_LEAF

class TXMLIMMATERIALIType : public XmlNodeView {
public:
    using XmlNodeView::XmlNodeView;
    MX_XML_CHILD(TXMLDIRITTI_BREVETTOType, DIRITTI_BREVETTO)
    MX_XML_CHILD(TXMLCONCESSIONIType, CONCESSIONI)
    MX_XML_CHILD(TXMLALTREType, ALTRE)
};

class TXMLMATERIALIType : public XmlNodeView {
public:
    using XmlNodeView::XmlNodeView;
    MX_XML_CHILD(TXMLTERRENIType, TERRENI)
    MX_XML_CHILD(TXMLIMPIANTIType, IMPIANTI)
    MX_XML_CHILD(TXMLATTREZZATUREType, ATTREZZATURE)
    MX_XML_CHILD(TXMLMEZZIType, MEZZI)
    MX_XML_CHILD(TXMLIMMOBILIZZAZIONI_ACCONTIType, IMMOBILIZZAZIONI_ACCONTI)
    MX_XML_CHILD(TXMLALTRI_BENIType, ALTRI_BENI)
};

class TXMLFINANZIARIEType : public XmlNodeView {
public:
    using XmlNodeView::XmlNodeView;
    MX_XML_CHILD(TXMLCONSORZIType, CONSORZI)
    MX_XML_CHILD(TXMLRETI_SCUOLEType, RETI_SCUOLE)
    MX_XML_CHILD(TXMLALTRE_PARTECIPAZIONIType, ALTRE_PARTECIPAZIONI)
    MX_XML_CHILD(TXMLSTATOType, STATO)
    MX_XML_CHILD(TXMLALTRIType, ALTRI)
};

class TXMLIMMOBILIZZAZIONIType : public XmlNodeView {
public:
    using XmlNodeView::XmlNodeView;
    MX_XML_CHILD(TXMLIMMATERIALIType, IMMATERIALI)
    MX_XML_CHILD(TXMLMATERIALIType, MATERIALI)
    MX_XML_CHILD(TXMLFINANZIARIEType, FINANZIARIE)
};

class TXMLRIMANENZEType : public XmlNodeView {
public:
    using XmlNodeView::XmlNodeView;
    MX_XML_CHILD(TXMLMATERIE_PRIMEType, MATERIE_PRIME)
    MX_XML_CHILD(TXMLPRODOTTI_SEMILAVORATIType, PRODOTTI_SEMILAVORATI)
    MX_XML_CHILD(TXMLPRODOTTI_FINITIType, PRODOTTI_FINITI)
};

class TXMLCREDITIType : public XmlNodeView {
public:
    using XmlNodeView::XmlNodeView;
    MX_XML_CHILD(TXMLSTATOType, STATO)
    MX_XML_CHILD(TXMLALTRIType, ALTRI)
};

class TXMLATTIVITA_FINANZIARIEType : public XmlNodeView {
public:
    using XmlNodeView::XmlNodeView;
    MX_XML_CHILD(TXMLTITOLI_STATOType, TITOLI_STATO)
    MX_XML_CHILD(TXMLALTRI_TITOLIType, ALTRI_TITOLI)
};

class TXMLDISPONIBILITA_LIQUIDEType : public XmlNodeView {
public:
    using XmlNodeView::XmlNodeView;
    MX_XML_CHILD(TXMLDEPOSITI_BANCARIType, DEPOSITI_BANCARI)
};

class TXMLDISPONIBILITAType : public XmlNodeView {
public:
    using XmlNodeView::XmlNodeView;
    MX_XML_CHILD(TXMLRIMANENZEType, RIMANENZE)
    MX_XML_CHILD(TXMLCREDITIType, CREDITI)
    MX_XML_CHILD(TXMLATTIVITA_FINANZIARIEType, ATTIVITA_FINANZIARIE)
    MX_XML_CHILD(TXMLDISPONIBILITA_LIQUIDEType, DISPONIBILITA_LIQUIDE)
};

class TXMLLUNGOTERMINEType : public XmlNodeView {
public:
    using XmlNodeView::XmlNodeView;
    MX_XML_CHILD(TXMLDEBITIVERSOBANCHEType, DEBITIVERSOBANCHE)
};

class TXMLRESIDUIPASSIVIType : public XmlNodeView {
public:
    using XmlNodeView::XmlNodeView;
    MX_XML_CHILD(TXMLSTATOType, STATO)
    MX_XML_CHILD(TXMLALTRIType, ALTRI)
};

class TXMLDEBITIType : public XmlNodeView {
public:
    using XmlNodeView::XmlNodeView;
    MX_XML_CHILD(TXMLLUNGOTERMINEType, LUNGOTERMINE)
    MX_XML_CHILD(TXMLRESIDUIPASSIVIType, RESIDUIPASSIVI)
};

class TXMLROOT_MODELLO_KType : public XmlNodeView {
public:
    using XmlNodeView::XmlNodeView;
    MX_XML_CHILD(TXMLIMMOBILIZZAZIONIType, IMMOBILIZZAZIONI)
    MX_XML_CHILD(TXMLDISPONIBILITAType, DISPONIBILITA)
    MX_XML_CHILD(TXMLDEFICIT_PATRIMONIALEType, DEFICIT_PATRIMONIALE)
    MX_XML_CHILD(TXMLDEBITIType, DEBITI)
    MX_XML_CHILD(TXMLCONSISTENZA_PATRIMONIALEType, CONSISTENZA_PATRIMONIALE)
};

// The view of the document's root; AppError when the root is not ROOT_MODELLO_K.
inline TXMLROOT_MODELLO_KType BindModelloK(const XmlDocument& document) {
    return TXMLROOT_MODELLO_KType(BindRoot(document, "ROOT_MODELLO_K"));
}

}  // namespace miurexport
