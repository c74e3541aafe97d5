#pragma once
// The flow tables of modes "1" and "3", as the ministry's files will carry
// them, and the list of the projects active in the accounting period. Each
// table begins with the leading columns Identificativo, CodMecc, the financial
// year and Progressivo (csItsdCont and csIPrgAtt differ, as declared).
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "miurexport/flow_table.h"

namespace miurexport {

// One project of the accounting period (TProg_Att).
struct TProg_Att {
    int64_t IdProg = 0;       // the host's project key (ID_PROG)
    std::string CodAgg;       // aggregate code; its first character is the aggregate letter
    int64_t NumeroProgetto = 0;  // number of the project within its aggregate letter
    std::string CodProg;      // the host's project code
    std::string DescProg;
};

// ElencoProgetti, with a lookup by project key.
class ElencoProgetti {
public:
    void Clear();
    void Add(TProg_Att project);
    std::vector<TProg_Att>& Items() { return items_; }
    const std::vector<TProg_Att>& Items() const { return items_; }
    // The first project with that key; nullptr when none.
    const TProg_Att* Find(int64_t idProg) const;

private:
    std::vector<TProg_Att> items_;
    std::unordered_map<int64_t, size_t> byId_;
};

FlowTable NewItsPrgAn();   // flow identification
FlowTable NewItsdCont();   // reference month
FlowTable NewIPrgAtt();    // projects
FlowTable NewIpCon();      // annual-programme forecast amounts
FlowTable NewISchFin();    // projects' financial sheets
FlowTable NewMpaEnt();     // income programme amounts
FlowTable NewMpasfin();    // programme changes of the project sheets
FlowTable NewMpasfinz();   // programme-change total
FlowTable NewIdgSitAm();   // initial cash fund
FlowTable NewIdgEntr();    // incomes assessed and collected
FlowTable NewIdgenTrd();   // incomes earmarked for projects
FlowTable NewIdgSpese();   // expenses committed and paid

struct FlowTables {
    FlowTable csItsPrgAn = NewItsPrgAn();
    FlowTable csItsdCont = NewItsdCont();
    FlowTable csIPrgAtt = NewIPrgAtt();
    FlowTable csIpCon = NewIpCon();
    FlowTable csISchFin = NewISchFin();
    FlowTable csMpaEnt = NewMpaEnt();
    FlowTable csmpasfin = NewMpasfin();
    FlowTable csmpasfinz = NewMpasfinz();
    FlowTable csIdgSitAm = NewIdgSitAm();
    FlowTable csIdgEntr = NewIdgEntr();
    FlowTable csIdgenTrd = NewIdgenTrd();
    FlowTable csIdgSpese = NewIdgSpese();
    ElencoProgetti Progetti;
};

}  // namespace miurexport
