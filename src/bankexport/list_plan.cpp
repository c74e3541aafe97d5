#include "bankexport/list_plan.h"

#include "bankexport/layouts/record_text.h"

namespace bankexport {

void PlanList(const BankMode& mode, const std::string& listNumberText, const Movements& movements, RunValues& run) {
    run.mandatoIds.Clear();
    run.reversaleIds.Clear();
    run.reversaliFileName.clear();
    run.mandatiFileName.clear();
    run.singleFileName.clear();

    // "12345" gives "1234": two lists may share a name, the later file wins.
    const std::string listNumber = PadField(listNumberText, 4, '0', PadSide::Left);
    if (mode.naming == FileNaming::ByWriter) {
        // The writer knows its files only once it has written them.
    } else if (mode.naming == FileNaming::Single) {
        run.singleFileName = "ReMa" + listNumber + ".txt";
        run.outputFiles.push_back(run.singleFileName);
    } else {
        const bool always = mode.naming == FileNaming::ManRev;
        if (always || !movements.reversali.empty()) {
            run.reversaliFileName = "Rev" + listNumber + ".txt";
            run.outputFiles.push_back(run.reversaliFileName);
        }
        if (always || !movements.mandati.empty()) {
            run.mandatiFileName = "Man" + listNumber + ".txt";
            run.outputFiles.push_back(run.mandatiFileName);
        }
    }

    for (const MovementOrder& order : movements.mandati) {
        if (!mode.onlyNonNegativeOrders || order.HasNoNegativeAmount()) run.mandatoIds.Add(order.IdText());
    }
    for (const MovementOrder& order : movements.reversali) {
        if (!mode.onlyNonNegativeOrders || order.HasNoNegativeAmount()) run.reversaleIds.Add(order.IdText());
    }
}

}  // namespace bankexport
