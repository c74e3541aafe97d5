#pragma once
// What the exporter's window does, whatever draws it: start-up per mode shows
// its page (and the choices start-up made), "Confeziona Dati" hands the
// choices to the export and closes the window unless the export keeps it
// open, "&Seleziona" asks for the archive of mode "4".
#include "miurexport/driver.h"
#include "miurexport/export_state.h"
#include "platform/forms/form_behaviour.h"

namespace miurexport {

class MainBehaviour : public platform::forms::FormBehaviour {
public:
    MainBehaviour(Mode mode, platform::Ui& ui);

    Exporter& GetExporter() { return exporter_; }

    void Created(platform::forms::FormView& view) override;
    void Clicked(platform::forms::FormView& view, std::string_view control) override;

private:
    void ShowChoices(platform::forms::FormView& view) const;  // FormChoices -> controls
    void ReadChoices(const platform::forms::FormView& view);  // controls -> FormChoices
    void Export(platform::forms::FormView& view);
    void SelectArchive(platform::forms::FormView& view);

    platform::Ui& ui_;
    Exporter exporter_;
    FormChoices choices_;
};

}  // namespace miurexport
