/*
 * Gives typed access to the XML of the cash and surplus statement. BindModelloC turns the parsed
 * document into a root view, and from there the classes hand out views of their child elements and
 * the text of their attributes, so a caller walks down by chained calls such as
 * CONTO_CASSA().SOMME_RISCOSSE(). The names in the macros are also the names of these accessors.
 * Amounts stay text here; WriteIsitamm converts them with ModelAmount and fixes their order in the
 * record.
 */
#pragma once
// The Model C document ("Modello C", the cash and surplus statement). Root
// ROOT_MODELLO_C, the text of the field IMPORTI_XML of "isitamm.xml".
#include "miurexport/xml_view.h"

namespace miurexport {

class TXMLFONDO_CASSA_INIZIO_ESERCIZIOType : public XmlNodeView {
public:
    using XmlNodeView::XmlNodeView;
    MX_XML_ATTRIBUTE(Fondo_Cassa_Inizio)
    MX_XML_ATTRIBUTE(Fondo_Cassa_Inizio_Vincolato)
};

// Under SOMME_RISCOSSE and under PAGAMENTI_ESEGUITI: one class, two elements.
class TXMLCONTO_COMPETENZAType : public XmlNodeView {
public:
    using XmlNodeView::XmlNodeView;
    // Receipts are read from the Somme pair and payments from the Pagamento pair. The class offers
    // both pairs under either parent, so the compiler does not notice a caller that asks for the
    // wrong one.
    MX_XML_ATTRIBUTE(Somme_Competenza)
    MX_XML_ATTRIBUTE(Somme_Competenza_Vincolato)
    MX_XML_ATTRIBUTE(Pagamento_Competenza)
    MX_XML_ATTRIBUTE(Pagamento_Competenza_Vincolato)
};

class TXMLCONTO_RESIDUI_ATTIVI_ESERCIZI_PRECType : public XmlNodeView {
public:
    using XmlNodeView::XmlNodeView;
    // The second name ends in Vincolati, where the classes around it end in Vincolato.
    MX_XML_ATTRIBUTE(Somme_Residui)
    MX_XML_ATTRIBUTE(Somme_Residui_Vincolati)
};

class TXMLSOMME_RISCOSSEType : public XmlNodeView {
public:
    using XmlNodeView::XmlNodeView;
    MX_XML_CHILD(TXMLCONTO_COMPETENZAType, CONTO_COMPETENZA)
    MX_XML_CHILD(TXMLCONTO_RESIDUI_ATTIVI_ESERCIZI_PRECType, CONTO_RESIDUI_ATTIVI_ESERCIZI_PREC)
};

class TXMLTOTALE_SOMME_FONDOType : public XmlNodeView {
public:
    using XmlNodeView::XmlNodeView;
    MX_XML_ATTRIBUTE(Totale_Somme)
    MX_XML_ATTRIBUTE(Totale_Somme_Vincolate)
};

class TXMLCONTO_RESIDUI_PASSIVI_ESERCIZI_PRECType : public XmlNodeView {
public:
    using XmlNodeView::XmlNodeView;
    MX_XML_ATTRIBUTE(Pagamento_Residui)
    MX_XML_ATTRIBUTE(Pagamento_Residui_Vincolato)
};

// Its first child has the same name and class as the one under SOMME_RISCOSSE, so only the parent
// a caller goes through tells payments from receipts.
class TXMLPAGAMENTI_ESEGUITIType : public XmlNodeView {
public:
    using XmlNodeView::XmlNodeView;
    MX_XML_CHILD(TXMLCONTO_COMPETENZAType, CONTO_COMPETENZA)
    MX_XML_CHILD(TXMLCONTO_RESIDUI_PASSIVI_ESERCIZI_PRECType, CONTO_RESIDUI_PASSIVI_ESERCIZI_PREC)
};

class TXMLFONDO_CASSAType : public XmlNodeView {
public:
    using XmlNodeView::XmlNodeView;
    MX_XML_ATTRIBUTE(Fondo_Cassa)
    MX_XML_ATTRIBUTE(Fondo_Cassa_Vincolato)
};

class TXMLCONTO_CASSAType : public XmlNodeView {
public:
    using XmlNodeView::XmlNodeView;
    MX_XML_CHILD(TXMLFONDO_CASSA_INIZIO_ESERCIZIOType, FONDO_CASSA_INIZIO_ESERCIZIO)
    MX_XML_CHILD(TXMLSOMME_RISCOSSEType, SOMME_RISCOSSE)
    MX_XML_CHILD(TXMLTOTALE_SOMME_FONDOType, TOTALE_SOMME_FONDO)
    MX_XML_CHILD(TXMLPAGAMENTI_ESEGUITIType, PAGAMENTI_ESEGUITI)
    MX_XML_CHILD(TXMLFONDO_CASSAType, FONDO_CASSA)
};

class TXMLRESIDUI_ATTIVI_CHIUSURA_ESERCIZIOType : public XmlNodeView {
public:
    using XmlNodeView::XmlNodeView;
    MX_XML_ATTRIBUTE(Attivi_Esercizio)
    MX_XML_ATTRIBUTE(Attivi_Anni_Precedenti)
    MX_XML_ATTRIBUTE(Totale_Attivi)
};

class TXMLRESIDUI_PASSIVI_CHIUSURA_ESERCIZIOType : public XmlNodeView {
public:
    using XmlNodeView::XmlNodeView;
    MX_XML_ATTRIBUTE(Passivi_Esercizio)
    MX_XML_ATTRIBUTE(Passivi_Anni_Precedenti)
    MX_XML_ATTRIBUTE(Totale_Passivi)
};

class TXMLAVANZO_COMPLESSIVOType : public XmlNodeView {
public:
    using XmlNodeView::XmlNodeView;
    MX_XML_ATTRIBUTE(Differenza)
    MX_XML_ATTRIBUTE(Avanzo_Disavanzo_Complessivo)
    MX_XML_CHILD(TXMLRESIDUI_ATTIVI_CHIUSURA_ESERCIZIOType, RESIDUI_ATTIVI_CHIUSURA_ESERCIZIO)
    MX_XML_CHILD(TXMLRESIDUI_PASSIVI_CHIUSURA_ESERCIZIOType, RESIDUI_PASSIVI_CHIUSURA_ESERCIZIO)
};

// Hangs below INTEGRAZIONE_FINE_ESERCIZIO. The similarly named active and passive elements belong
// to AVANZO_COMPLESSIVO.
class TXMLRESIDUI_CHIUSURA_ESERCIZIOType : public XmlNodeView {
public:
    using XmlNodeView::XmlNodeView;
    MX_XML_ATTRIBUTE(Variazioni_Residui_Attivi)
    MX_XML_ATTRIBUTE(Variazioni_Residui_Passivi)
    MX_XML_ATTRIBUTE(Differenza_Attivi_Passivi)
};

class TXMLINTEGRAZIONE_FINE_ESERCIZIOType : public XmlNodeView {
public:
    using XmlNodeView::XmlNodeView;
    // The lower-case e of Fine_esercizio is part of the accessor names; the root's
    // Avanzo_Disavanzo_Presunto_Fine_Esercizio has a capital.
    MX_XML_ATTRIBUTE(Riscossioni_Presunte_Fine_esercizio)
    MX_XML_ATTRIBUTE(Spese_Presunte_Fine_esercizio)
    MX_XML_ATTRIBUTE(Differenza_Riscossioni_Spese)
    MX_XML_CHILD(TXMLRESIDUI_CHIUSURA_ESERCIZIOType, RESIDUI_CHIUSURA_ESERCIZIO)
};

class TXMLROOT_MODELLO_CType : public XmlNodeView {
public:
    using XmlNodeView::XmlNodeView;
    MX_XML_ATTRIBUTE(Avanzo_Disavanzo_Presunto_Fine_Esercizio)
    MX_XML_CHILD(TXMLCONTO_CASSAType, CONTO_CASSA)
    MX_XML_CHILD(TXMLAVANZO_COMPLESSIVOType, AVANZO_COMPLESSIVO)
    MX_XML_CHILD(TXMLINTEGRAZIONE_FINE_ESERCIZIOType, INTEGRAZIONE_FINE_ESERCIZIO)
};

// BindRoot checks the root's name, so a document of another model fails here, and not later at
// some accessor. WriteIsitamm keeps the document in scope while it uses the views.
inline TXMLROOT_MODELLO_CType BindModelloC(const XmlDocument& document) {
    return TXMLROOT_MODELLO_CType(BindRoot(document, "ROOT_MODELLO_C"));
}

}  // namespace miurexport
