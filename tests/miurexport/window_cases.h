#pragma once
// The pages of the window that every window toolkit's test draws whole: by
// mode, and the year page of a period straddling two calendar years.
#include <array>

#include "miurexport/driver.h"

namespace miurexport {

struct PageCase {
    const char* name;  // the pictures' names: miurexport-<name>.png
    Mode mode;
    bool straddling;
};

inline constexpr std::array kPageCases{PageCase{"mode1", Mode::Management, false},
                                       PageCase{"mode1-year-page", Mode::Management, true},
                                       PageCase{"mode2", Mode::FinalAccounts, false},
                                       PageCase{"mode4", Mode::StaffCostRegen, false}};

}  // namespace miurexport
