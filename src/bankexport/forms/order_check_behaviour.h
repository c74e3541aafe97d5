#pragma once
// What the report of "Controlla Dati" does: the summary and the rows;
// "Copia" puts the selected rows, or all of them, on the clipboard as
// tab-separated text for a spreadsheet; "Salva CSV..." writes the report
// through the file dialog; "Chiudi" closes.
#include <string>
#include <vector>

#include "bankexport/order_check.h"
#include "platform/forms/form_behaviour.h"
#include "platform/ui/ui.h"

namespace bankexport {

class OrderCheckBehaviour : public platform::forms::FormBehaviour {
public:
    OrderCheckBehaviour(std::vector<CheckFinding> findings, platform::Ui& ui);

    void Created(platform::forms::FormView& view) override;
    void Clicked(platform::forms::FormView& view, std::string_view control) override;

    // What "Copia" puts on the clipboard: the header line, then the rows of
    // `selected` (indexes into the findings, ascending), or every row when
    // none is selected.
    std::string CopyText(const std::vector<int>& selected) const;

private:
    void SaveCsv(platform::forms::FormView& view);

    std::vector<CheckFinding> findings_;
    platform::Ui& ui_;
};

}  // namespace bankexport
