/*
 * Declares the column sets of the flow tables and keeps the project list with its lookup. The
 * column order fixed here is the order in which Append takes its values, and the names are those
 * the file layouts look up, so a change to either must be made on both sides. The text sizes are
 * limits that cut longer values without an error. In the project list, a map leads from each key
 * to a position in the vector.
 */
#include "miurexport/flow_tables.h"

namespace miurexport {
namespace {

using C = ColumnDef;

// The leading columns, with the financial year named as the table names it.
std::vector<ColumnDef> Leading(const char* yearColumn, std::vector<ColumnDef> rest) {
    std::vector<ColumnDef> columns = {C::Text("Identificativo", 10), C::Text("CodMecc", 10), C::Integer(yearColumn),
                                      C::Integer("Progressivo")};
    columns.insert(columns.end(), rest.begin(), rest.end());
    return columns;
}

}  // namespace

// Both are emptied together: a leftover map entry would send Find to a position that no longer
// exists.
void ElencoProgetti::Clear() {
    items_.clear();
    byId_.clear();
}

void ElencoProgetti::Add(TProg_Att project) {
    // Runs before push_back, while items_.size() is still the position the project is about to
    // take and before project is moved from.
    byId_.emplace(project.IdProg, items_.size());  // keeps the first of a repeated key
    items_.push_back(std::move(project));
}

// The pointer goes into the vector, so a later Add or Clear can invalidate it. The map holds
// positions rather than pointers because the vector may move its elements as it grows.
const TProg_Att* ElencoProgetti::Find(int64_t idProg) const {
    auto found = byId_.find(idProg);
    return found == byId_.end() ? nullptr : &items_[found->second];
}

FlowTable NewItsPrgAn() { return FlowTable("csItsPrgAn", Leading("EsercizioFin", {C::Date("DataApprovazione")})); }

// Written out in full because MeseRiferimento sits between the year and Progressivo, where Leading
// cannot place it.
FlowTable NewItsdCont() {
    return FlowTable("csItsdCont", {C::Text("Identificativo", 10), C::Text("CodMecc", 10), C::Integer("EsercizioFin"),
                                    C::Text("MeseRiferimento", 10), C::Integer("Progressivo")});
}

// There is no year or Progressivo here, so Leading does not fit.
FlowTable NewIPrgAtt() {
    return FlowTable("csIPrgAtt", {C::Text("Identificativo", 10), C::Text("CodMecc", 10), C::Text("Cod_Agg", 1),
                                   C::Integer("Cod_Prog"), C::Text("Desc_Prog", 50)});
}

FlowTable NewIpCon() {
    return FlowTable("csIpCon", Leading("Es_Finanziario", {C::Text("Cod_Agg", 20), C::Text("Cod_Voce", 20),
                                                            C::Float("Importo")}));
}

FlowTable NewISchFin() {
    return FlowTable("csISchFin",
                     Leading("Es_Finanziario", {C::Text("Cod_Agg_Prog", 1), C::Integer("Cod_Prog"),
                                                C::Text("FlussoCassa", 1), C::Text("Cod_Agg", 20),
                                                C::Text("Cod_Voce", 20), C::Float("Importo"),
                                                C::Integer("Anno_Previsione")}));
}

FlowTable NewMpaEnt() {
    return FlowTable("csMpaEnt", Leading("Es_Finanziario", {C::Text("Cod_Agg", 20), C::Text("Cod_Voce", 20),
                                                             C::Float("Importo")}));
}

// Cod_Prog is text here but an integer in csISchFin; an integer 12 given to Append is stored as
// "12", and the files show the same text from both.
FlowTable NewMpasfin() {
    return FlowTable("csmpasfin", Leading("Es_Finanziario", {C::Text("Cod_Agg_Prog", 1), C::Text("Cod_Prog", 20),
                                                              C::Text("FlussoCassa", 1), C::Text("Cod_Agg", 20),
                                                              C::Text("Cod_Voce", 20), C::Float("Importo")}));
}

FlowTable NewMpasfinz() { return FlowTable("csmpasfinz", Leading("Es_Finanziario", {C::Float("Importo")})); }

FlowTable NewIdgSitAm() {
    return FlowTable("csIdgSitAm", Leading("EsercizioFin", {C::Float("ImportoFondoCassaIniz"),
                                                             C::Float("ImportoFondoCassaInizVinc")}));
}

FlowTable NewIdgEntr() {
    return FlowTable("csIdgEntr",
                     Leading("Es_Finanziario", {C::Text("CompRes", 1), C::Text("AccRev", 1), C::Text("Cod_Agg", 20),
                                                C::Text("Cod_Voce", 20), C::Float("Importo")}));
}

// cod_agg_ent and cod_voce_ent are integers, unlike Cod_Agg and Cod_Voce in the other tables: a
// text such as "05" is converted and comes back as "5".
FlowTable NewIdgenTrd() {
    return FlowTable("csIdgenTrd",
                     Leading("Es_Finanziario", {C::Text("Comp_Res", 1), C::Text("Acc_Rev", 1),
                                                C::Text("Cod_Agg_Prog", 20), C::Integer("Cod_Prog"),
                                                C::Integer("cod_agg_ent"), C::Integer("cod_voce_ent"),
                                                C::Float("Importo")}));
}

FlowTable NewIdgSpese() {
    return FlowTable("csIdgSpese",
                     Leading("Es_Finanziario", {C::Text("CompRes", 1), C::Text("ImpMan", 1), C::Text("Cod_Agg", 20),
                                                C::Integer("Cod_Prog"), C::Text("Cod_Tim", 20),
                                                C::Text("Cod_Cnt", 20), C::Float("Importo")}));
}

}  // namespace miurexport
