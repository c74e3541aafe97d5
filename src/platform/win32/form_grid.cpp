/*
 * Fills, fits, sorts and rescales a report-mode list view and reads its selection back. FillGrid
 * stores the index of a row in the lParam of its item; sorting moves the items but leaves that
 * number alone, so SelectedGridRows and the tie-break in CompareItems can rely on it. SetUpGrid
 * has to run first, since the other functions address columns by position. The span of columns
 * passed to them must therefore have the same order as the one given to SetUpGrid.
 */
#include "platform/win32/form_grid.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdlib>
#include <cwchar>

#include "platform/forms/form_layout.h"
#include "platform/text/wide_text.h"

namespace platform::win32 {
namespace {

// Reaches CompareItems as a pointer in the callback's context argument.
struct SortOrder {
    HWND grid;
    int column;
    bool numeric;
    bool ascending;
};

std::wstring CellText(HWND grid, int item, int column) {
    // A longer cell is cut to the 511 characters that fit before the terminator, and the
    // comparison sees no more than those.
    wchar_t buffer[512] = L"";
    ListView_GetItemText(grid, item, column, buffer, static_cast<int>(std::size(buffer)));
    return buffer;
}

// Numbers as the grid shows them: digits with the regional separators.
double NumberOf(const std::wstring& text) {
    // Dots and spaces are dropped and the comma becomes the decimal point, so 1.234,50 is parsed
    // as 1234.50. An empty cell counts as 0.
    std::wstring plain;
    for (wchar_t c : text) {
        if (c == L',') plain += L'.';
        else if (c != L'.' && c != L' ') plain += c;
    }
    return std::wcstod(plain.c_str(), nullptr);
}

// ListView_SortItemsEx passes the current positions of the items, not their lParam values, so
// cells can be fetched by index here.
int CALLBACK CompareItems(LPARAM first, LPARAM second, LPARAM context) {
    const auto& order = *reinterpret_cast<const SortOrder*>(context);
    const std::wstring a = CellText(order.grid, static_cast<int>(first), order.column);
    const std::wstring b = CellText(order.grid, static_cast<int>(second), order.column);
    int result = 0;
    if (order.numeric) {
        const double x = NumberOf(a), y = NumberOf(b);
        result = x < y ? -1 : x > y ? 1 : 0;
    } else {
        // The function answers 1, 2 or 3 for less, equal or greater; subtracting CSTR_EQUAL, which
        // is 2, gives -1, 0 or 1.
        result = CompareStringEx(LOCALE_NAME_USER_DEFAULT, LINGUISTIC_IGNORECASE, a.c_str(), -1, b.c_str(), -1,
                                 nullptr, nullptr, 0) - CSTR_EQUAL;
    }
    // Equal cells keep the order the rows were given in.
    if (result == 0) {
        LVITEMW one{}, other{};
        one.mask = other.mask = LVIF_PARAM;
        one.iItem = static_cast<int>(first);
        other.iItem = static_cast<int>(second);
        ListView_GetItem(order.grid, &one);
        ListView_GetItem(order.grid, &other);
        result = one.lParam < other.lParam ? -1 : one.lParam > other.lParam ? 1 : 0;
        // Returned before the sign is turned, so ties stay in row order in a descending sort too.
        return result;
    }
    return order.ascending ? result : -result;
}

// The header's text and the sort arrow beside it.
int HeaderWidth(HWND grid, std::string_view caption, double scale) {
    const std::wstring text = Utf8ToWide(caption);
    return ListView_GetStringWidth(grid, text.c_str()) + forms::Scaled(24, scale);
}

}  // namespace

void SetUpGrid(HWND grid, std::span<const forms::Column> columns, double scale) {
    ListView_SetExtendedListViewStyle(grid, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES | LVS_EX_DOUBLEBUFFER);
    for (size_t i = 0; i < columns.size(); ++i) {
        std::wstring caption = Utf8ToWide(columns[i].caption);
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT | LVCF_SUBITEM;
        column.fmt = columns[i].numeric ? LVCFMT_RIGHT : LVCFMT_LEFT;
        if (i == 0) column.fmt = LVCFMT_LEFT;  // the system keeps the first column left-aligned
        column.cx = forms::Scaled(columns[i].width, scale);
        column.pszText = caption.data();
        column.iSubItem = static_cast<int>(i);
        ListView_InsertColumn(grid, static_cast<int>(i), &column);
    }
}

void FitGridColumns(HWND grid, std::span<const forms::Column> columns, double scale) {
    for (size_t i = 0; i < columns.size(); ++i) {
        const int column = static_cast<int>(i);
        int width = HeaderWidth(grid, columns[i].caption, scale);
        if (columns[i].width != 0) {
            // As designed, never narrower than its header.
            ListView_SetColumnWidth(grid, column, std::max(forms::Scaled(columns[i].width, scale), width));
            continue;
        }
        // LVSCW_AUTOSIZE measures the cells, so the result is read back and raised to the header's
        // width: cells of 60 under a header of 85 give 85. Without rows the header alone decides.
        if (ListView_GetItemCount(grid) > 0) {
            ListView_SetColumnWidth(grid, column, LVSCW_AUTOSIZE);
            width = std::max(width, ListView_GetColumnWidth(grid, column));
        }
        ListView_SetColumnWidth(grid, column, width);
    }
}

void FillGrid(HWND grid, std::span<const forms::Column> columns, const std::vector<std::vector<std::string>>& rows,
              double scale) {
    // Drawing is off while the rows change; it has to be turned on again below, and the whole grid
    // invalidated, or the new rows would not show.
    SendMessageW(grid, WM_SETREDRAW, FALSE, 0);
    ListView_DeleteAllItems(grid);
    for (size_t row = 0; row < rows.size(); ++row) {
        LVITEMW item{};
        item.mask = LVIF_TEXT | LVIF_PARAM;
        item.iItem = static_cast<int>(row);
        item.lParam = static_cast<LPARAM>(row);
        // An empty row still gets an item, so every index into the rows has its place in the grid.
        std::wstring first = rows[row].empty() ? std::wstring() : Utf8ToWide(rows[row][0]);
        item.pszText = first.data();
        const int at = ListView_InsertItem(grid, &item);
        // Column 0 was inserted with the item, hence the start at 1. Cells beyond the last column
        // are dropped, and missing ones stay blank.
        for (size_t column = 1; column < rows[row].size() && column < columns.size(); ++column) {
            std::wstring text = Utf8ToWide(rows[row][column]);
            ListView_SetItemText(grid, at, static_cast<int>(column), text.data());
        }
    }
    FitGridColumns(grid, columns, scale);
    SendMessageW(grid, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(grid, nullptr, TRUE);
}

void SortGrid(HWND grid, std::span<const forms::Column> columns, int column, bool ascending) {
    if (column < 0 || static_cast<size_t>(column) >= columns.size()) return;
    SortOrder order{grid, column, columns[static_cast<size_t>(column)].numeric, ascending};
    // The sort finishes inside this call, so the address of the local order is valid for as long
    // as the callback uses it.
    ListView_SortItemsEx(grid, CompareItems, reinterpret_cast<LPARAM>(&order));
    HWND header = ListView_GetHeader(grid);
    for (int i = 0; i < Header_GetItemCount(header); ++i) {
        HDITEMW item{};
        item.mask = HDI_FORMAT;
        Header_GetItem(header, i, &item);
        // Both arrows are cleared on each column, which removes the one left by an earlier sort;
        // the other format bits, such as the alignment, are kept.
        item.fmt &= ~(HDF_SORTUP | HDF_SORTDOWN);
        if (i == column) item.fmt |= ascending ? HDF_SORTUP : HDF_SORTDOWN;
        Header_SetItem(header, i, &item);
    }
}

std::vector<int> SelectedGridRows(HWND grid) {
    std::vector<int> rows;
    // The search looks after the given item, so -1 makes it begin with item 0; it answers -1 when
    // no selected item is left.
    for (int item = ListView_GetNextItem(grid, -1, LVNI_SELECTED); item >= 0;
         item = ListView_GetNextItem(grid, item, LVNI_SELECTED)) {
        LVITEMW found{};
        found.mask = LVIF_PARAM;
        found.iItem = item;
        ListView_GetItem(grid, &found);
        rows.push_back(static_cast<int>(found.lParam));
    }
    // The items were met in display order: after a sort they may come as 7, 2 and are returned as
    // 2, 7.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void ScaleGridColumns(HWND grid, std::span<const forms::Column> columns, double oldScale, double newScale) {
    for (size_t i = 0; i < columns.size(); ++i) {
        const int width = ListView_GetColumnWidth(grid, static_cast<int>(i));
        // Works from the present width, so a width the user dragged is scaled as well. Adding 0.5
        // rounds to the nearest pixel: 75 going from scale 1.0 to 1.5 is 112.5, which becomes 113.
        ListView_SetColumnWidth(grid, static_cast<int>(i), static_cast<int>(width * newScale / oldScale + 0.5));
    }
}

}  // namespace platform::win32
