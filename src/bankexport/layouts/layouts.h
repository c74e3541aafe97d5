#pragma once
// The writers of every bank mode, one module per layout. Each module also
// lists the shapes of its record tables so that one test checks them all
// against their record lengths.
#include <span>
#include <string>
#include <vector>

#include "bankexport/order_writer.h"
#include "bankexport/layouts/record_layout.h"

namespace bankexport {

using LayoutShapesFn = std::vector<LayoutShape> (*)();

// Ministry standard treasury layout, 800-character records (miur.cpp and one file per bank).
void PrepareMiurStandard(ListContext& context);       // mode "1"
WriteOutcome WriteMiurStandard(ListContext& context);
void PrepareVerona(ListContext& context);             // mode "8"
WriteOutcome WriteVerona(ListContext& context);
void PrepareMarca(ListContext& context);              // mode "9"
WriteOutcome WriteMarca(ListContext& context);
void PrepareBccEuganea(ListContext& context);         // mode "10"
WriteOutcome WriteBccEuganea(ListContext& context);
void PrepareBccTerraOtranto(ListContext& context);    // mode "11"
WriteOutcome WriteBccTerraOtranto(ListContext& context);
void PrepareMiurIbanTracc(ListContext& context);      // mode "14"
WriteOutcome WriteMiurIbanTracc(ListContext& context);
std::vector<LayoutShape> MiurLayoutShapes();

// Veneto Banca and CARICA, 400-character records (veneto_carica.cpp, veneto_banca.cpp, carica.cpp).
void PrepareVenetoBanca(ListContext& context);        // mode "12"
WriteOutcome WriteVenetoBanca(ListContext& context);
std::vector<LayoutShape> VenetoBancaLayoutShapes();
void PrepareCarica(ListContext& context);             // mode "13"
WriteOutcome WriteCarica(ListContext& context);
std::vector<LayoutShape> CaricaLayoutShapes();

// Intesa, 400-character records (intesa.cpp).
WriteOutcome WriteIntesa(ListContext& context);       // mode "2"
std::vector<LayoutShape> IntesaLayoutShapes();

// Unicredit, 100-character records (unicredit.cpp).
WriteOutcome WriteUnicredit(ListContext& context);    // mode "3"
std::vector<LayoutShape> UnicreditLayoutShapes();

// MPS, 600-character records (mps.cpp).
WriteOutcome WriteMps(ListContext& context);          // mode "4"
std::vector<LayoutShape> MpsLayoutShapes();

// BancaRoma, 500/400-character records (bancaroma.cpp).
WriteOutcome WriteBancaRoma(ListContext& context);    // mode "5"
std::vector<LayoutShape> BancaRomaLayoutShapes();

// SanPaolo, 800/867-character records (sanpaolo.cpp).
WriteOutcome WriteSanPaolo(ListContext& context);     // mode "6"
std::vector<LayoutShape> SanPaoloLayoutShapes();

// OPI flows for SIOPE+, XML (opi.cpp, the flow in opi_flow.cpp, its rules in
// opi_rules.cpp, the settings in opi_settings.cpp).
WriteOutcome WriteOpi(ListContext& context);          // mode "15"
std::vector<LayoutShape> OpiLayoutShapes();           // none: XML, no fixed-width records
std::span<const ModeSetting> OpiSettings();
std::string CheckOpiSettings(const RunValues& run);

// CBI credit-transfer flow, 120-character records, discard log (cbi.cpp).
WriteOutcome WriteCbi(ListContext& context);          // mode "7"
std::vector<LayoutShape> CbiLayoutShapes();

}  // namespace bankexport
