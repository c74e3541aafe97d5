/*
 * Maps the program's argument to a mode and reads the year chosen on the form; an unknown argument
 * gives Mode::None.
 */
#include "miurexport/export_state.h"

namespace miurexport {

Mode ModeFromArgument(const std::string& argument) {
    if (argument == "1") return Mode::Management;
    if (argument == "2") return Mode::FinalAccounts;
    if (argument == "3") return Mode::ManagementSixMonth;
    if (argument == "4") return Mode::StaffCostRegen;
    return Mode::None;
}

std::optional<int> FormChoices::SelectedYear() const {
    // Years left in the list count only while their page is showing. Index -1 means no choice.
    if (!PageControlVisible || ActivePage != Page::SceltaAnno) return std::nullopt;
    if (rgAnnoIndex < 0 || rgAnnoIndex >= static_cast<int>(rgAnnoItems.size())) return std::nullopt;
    return rgAnnoItems[static_cast<size_t>(rgAnnoIndex)];
}

}  // namespace miurexport
