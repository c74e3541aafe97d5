/*
 * Runs the report window of an order check. The findings are taken over at construction and do not
 * change afterwards: the grid, the clipboard text and the CSV file are all made from that one
 * list. A row selected in the grid is identified by its position in the findings, so their order
 * must stay as it was when the rows were set.
 */
#include "bankexport/forms/order_check_behaviour.h"

#include <exception>

namespace bankexport {
namespace {

using platform::forms::FormView;

std::string Summary(size_t count) {
    if (count == 0) return "Nessun problema trovato nelle distinte selezionate.";
    // \xC3\xA0 is "à" in UTF-8; the space after it ends the escape, which would otherwise take in
    // a following hex digit.
    return (count == 1 ? std::string("Un problema trovato") : std::to_string(count) + " problemi trovati") +
           " nelle distinte selezionate: correggere i dati nel programma di contabilit\xC3\xA0 prima di confezionare i "
           "dati per la banca.";
}

// One line of the copied text; tabs and line breaks inside a cell would split
// the spreadsheet's cells.
template <typename Cells>
std::string CopyLine(const Cells& cells) {
    std::string line;
    for (const auto& cell : cells) {
        if (!line.empty()) line += '\t';
        for (const char c : cell) line += (c == '\t' || c == '\r' || c == '\n') ? ' ' : c;
    }
    return line + '\n';
}

}  // namespace

OrderCheckBehaviour::OrderCheckBehaviour(std::vector<CheckFinding> findings, platform::Ui& ui)
    : findings_(std::move(findings)), ui_(ui) {}

void OrderCheckBehaviour::Created(FormView& view) {
    view.SetText("laRiepilogo", Summary(findings_.size()));
    std::vector<std::vector<std::string>> rows;
    rows.reserve(findings_.size());
    for (const CheckFinding& finding : findings_) rows.push_back(FindingCells(finding));
    view.SetRows("grProblemi", rows);
    // With no findings there is nothing to copy or save.
    view.SetEnabled("buCopia", !findings_.empty());
    view.SetEnabled("buSalva", !findings_.empty());
}

void OrderCheckBehaviour::Clicked(FormView& view, std::string_view control) {
    if (control == "buCopia") view.CopyToClipboard(CopyText(view.SelectedRows("grProblemi")));
    if (control == "buSalva") SaveCsv(view);
    if (control == "buChiudi") view.Close();
}

std::string OrderCheckBehaviour::CopyText(const std::vector<int>& selected) const {
    std::string text = CopyLine(kFindingColumns);
    if (selected.empty()) {
        for (const CheckFinding& finding : findings_) text += CopyLine(FindingCells(finding));
    } else {
        // at() throws for a row outside the findings, a negative one included, since the cast
        // makes it a huge index.
        for (int row : selected) text += CopyLine(FindingCells(findings_.at(static_cast<size_t>(row))));
    }
    return text;
}

void OrderCheckBehaviour::SaveCsv(FormView& view) {
    platform::FileDialogRequest request;
    request.title = "Salva il controllo dei dati";
    request.filter = "File CSV (separati da punto e virgola)|*.csv|Tutti i file|*";
    request.save = true;
    const std::optional<std::string> chosen = ui_.ChooseFile(request);
    if (!chosen) return;
    std::string path = *chosen;
    // A name typed without an extension gets the report's own.
    const size_t separator = path.find_last_of("/\\");
    // The search begins at the last separator, so a dot in a folder name does not count:
    // "/a.b/report" becomes "/a.b/report.csv", while "report.txt" stays.
    if (path.find('.', separator == std::string::npos ? 0 : separator) == std::string::npos) path += ".csv";
    try {
        SaveFindingsCsv(path, findings_);
    } catch (const std::exception& error) {
        ui_.ShowError(error.what());
        return;
    }
    // Built anew from the summary, so a second save replaces the earlier path instead of adding a
    // line.
    view.SetText("laRiepilogo", Summary(findings_.size()) + "\nSalvato in " + path + ".");
}

}  // namespace bankexport
