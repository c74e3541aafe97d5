#pragma once
// A grid of the tables as a list view in report mode: whole rows selected,
// several with CTRL and SHIFT, each row keeping the index it had in the rows
// given so that the selection is told as those indexes whatever the sorting.
#include <windows.h>

#include <span>
#include <string>
#include <vector>

#include "platform/forms/form_table.h"

namespace platform::win32 {

// Columns and list-view options; widths in designed pixels scaled by `scale`.
void SetUpGrid(HWND grid, std::span<const forms::Column> columns, double scale);
// Columns as designed but never narrower than their header; those of designed
// width 0 as wide as their widest cell or their header; in the grid's font.
void FitGridColumns(HWND grid, std::span<const forms::Column> columns, double scale);
// Replaces the rows, then fits the columns.
void FillGrid(HWND grid, std::span<const forms::Column> columns, const std::vector<std::vector<std::string>>& rows,
              double scale);
// Sorts on `column` (numbers by value when the column says so) and shows the
// direction in its header.
void SortGrid(HWND grid, std::span<const forms::Column> columns, int column, bool ascending);
// The selected rows as indexes into the rows given, ascending.
std::vector<int> SelectedGridRows(HWND grid);
// The column widths again at a new scale.
void ScaleGridColumns(HWND grid, std::span<const forms::Column> columns, double oldScale, double newScale);

}  // namespace platform::win32
