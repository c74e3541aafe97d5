/*
 * Shows the findings of an order check in a sortable grid and lets the user copy or save them. The
 * constructor moves the findings into findings_ and fills the grid from them once. After that the
 * two can differ in order: CopyText reads the grid, so it follows the current sorting and
 * selection, while SaveCsv passes on findings_, so it writes every finding in the order received.
 * The dialog keeps only a reference to the Ui, which must outlive it.
 */
#include "bankexport/window/order_check_dialog.h"

#include <exception>
#include <set>

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>

#include "platform/qt/qt_ui.h"
#include "platform/ui/ui.h"

namespace bankexport {
namespace {

QString Text(const std::string& utf8) { return platform::ToQString(utf8); }

// Singular and plural need different Italian words, so the opening phrase is chosen first and then
// put into the sentence: 1 gives "Un problema trovato", 3 gives "3 problemi trovati".
QString Summary(size_t count) {
    if (count == 0) return "Nessun problema trovato nelle distinte selezionate.";
    return QString("%1 nelle distinte selezionate: correggere i dati nel programma di contabilità "
                   "prima di confezionare i dati per la banca.")
        .arg(count == 1 ? QString("Un problema trovato") : QString("%1 problemi trovati").arg(count));
}

// A cell; list and order numbers sort as numbers.
QTableWidgetItem* Cell(const std::string& text, bool numeric) {
    auto* item = new QTableWidgetItem;
    bool isNumber = false;
    // The whole text must be a number, otherwise the cell falls back to plain text, as for "12/A"
    // or an empty string. Stored as numbers, 9 sorts before 10; as text, "10" would come first. A
    // text like "0012" is shown as 12, and the tooltip keeps the original form.
    const qlonglong number = numeric ? Text(text).toLongLong(&isNumber) : 0;
    if (isNumber) {
        item->setData(Qt::DisplayRole, number);
    } else {
        item->setText(Text(text));
    }
    item->setToolTip(Text(text));
    return item;
}

}  // namespace

OrderCheckDialog::OrderCheckDialog(std::vector<CheckFinding> findings, platform::Ui& ui, QWidget* parent)
    : QDialog(parent), findings_(std::move(findings)), ui_(ui) {
    setObjectName("fmControlloDati");
    setWindowTitle("Controllo dati delle distinte");
    resize(900, 420);

    auto* layout = new QVBoxLayout(this);
    // The parameter has been moved from by now, so everything below reads findings_.
    laRiepilogo = new QLabel(Summary(findings_.size()), this);
    laRiepilogo->setObjectName("laRiepilogo");
    laRiepilogo->setWordWrap(true);
    layout->addWidget(laRiepilogo);

    grProblemi = new QTableWidget(this);
    grProblemi->setObjectName("grProblemi");
    QStringList headers;
    for (const std::string& column : FindingColumns()) headers << Text(column);
    // The column count comes from FindingColumns, while the cells below are set by fixed index 0
    // to 5. Its names must keep the order list, kind, number, field, value, problem.
    grProblemi->setColumnCount(headers.size());
    grProblemi->setHorizontalHeaderLabels(headers);
    grProblemi->setRowCount(static_cast<int>(findings_.size()));
    for (size_t row = 0; row < findings_.size(); ++row) {
        const CheckFinding& f = findings_[row];
        const int r = static_cast<int>(row);
        grProblemi->setItem(r, 0, Cell(f.list, true));
        grProblemi->setItem(r, 1, Cell(f.kind, false));
        grProblemi->setItem(r, 2, Cell(f.number, true));
        grProblemi->setItem(r, 3, Cell(f.field, false));
        grProblemi->setItem(r, 4, Cell(f.value, false));
        grProblemi->setItem(r, 5, Cell(f.problem, false));
    }
    grProblemi->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grProblemi->setSelectionBehavior(QAbstractItemView::SelectRows);
    grProblemi->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grProblemi->verticalHeader()->setVisible(false);
    // Switched on only after the rows are filled. With sorting active, setting a cell in the
    // sorted column can move its row at once, and the remaining cells would land in another row.
    grProblemi->setSortingEnabled(true);
    grProblemi->resizeColumnsToContents();
    // Long values and reasons would push the problem out of sight: they are
    // capped, and shown whole in their tooltip.
    for (int column : {3, 4}) {
        if (grProblemi->columnWidth(column) > 220) grProblemi->setColumnWidth(column, 220);
    }
    grProblemi->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(grProblemi, 1);

    auto* buttons = new QHBoxLayout;
    buCopia = new QPushButton("Copia", this);
    buCopia->setObjectName("buCopia");
    buSalva = new QPushButton("Salva CSV...", this);
    buSalva->setObjectName("buSalva");
    buChiudi = new QPushButton("Chiudi", this);
    buChiudi->setObjectName("buChiudi");
    buChiudi->setDefault(true);
    buttons->addWidget(buCopia);
    buttons->addWidget(buSalva);
    buttons->addStretch(1);
    buttons->addWidget(buChiudi);
    layout->addLayout(buttons);

    connect(buCopia, &QPushButton::clicked, this, [this] { Copy(); });
    connect(buSalva, &QPushButton::clicked, this, [this] { SaveCsv(); });
    connect(buChiudi, &QPushButton::clicked, this, &QDialog::accept);
    auto* copyKeys = new QShortcut(QKeySequence::Copy, grProblemi);
    // CTRL+C acts only while the grid itself has the focus.
    copyKeys->setContext(Qt::WidgetShortcut);
    connect(copyKeys, &QShortcut::activated, this, [this] { Copy(); });
    buCopia->setEnabled(!findings_.empty());
    buSalva->setEnabled(!findings_.empty());
}

QString OrderCheckDialog::CopyText() const {
    std::set<int> selected;
    for (const QModelIndex& index : grProblemi->selectionModel()->selectedRows()) selected.insert(index.row());
    const auto line = [](QStringList cells) {
        // Tabs and line breaks would split the spreadsheet's cells.
        for (QString& cell : cells) cell.replace(QRegularExpression("[\t\r\n]"), " ");
        return cells.join('\t') + '\n';
    };
    QStringList header;
    for (int column = 0; column < grProblemi->columnCount(); ++column) {
        header << grProblemi->horizontalHeaderItem(column)->text();
    }
    QString text = line(header);
    for (int row = 0; row < grProblemi->rowCount(); ++row) {
        // An empty selection means every row. Rows are visited from top to bottom as shown,
        // whatever the order they were selected in.
        if (!selected.empty() && selected.count(row) == 0) continue;
        QStringList cells;
        for (int column = 0; column < grProblemi->columnCount(); ++column) {
            cells << grProblemi->item(row, column)->text();
        }
        text += line(cells);
    }
    return text;
}

void OrderCheckDialog::Copy() { QApplication::clipboard()->setText(CopyText()); }

void OrderCheckDialog::SaveCsv() {
    platform::FileDialogRequest request;
    request.title = "Salva il controllo dei dati";
    request.filter = "File CSV (separati da punto e virgola)|*.csv|Tutti i file|*";
    request.save = true;
    const std::optional<std::string> chosen = ui_.ChooseFile(request);
    // No value means that no file was chosen, so nothing is written and the summary stays as it
    // is.
    if (!chosen) return;
    std::string path = *chosen;
    const size_t slash = path.find_last_of('/');
    // The search for a dot starts at the last slash, so that a dot in a folder name does not count
    // as an extension: "/tmp/a.b/report" becomes "/tmp/a.b/report.csv", while "/tmp/report.txt" is
    // kept.
    if (path.find('.', slash == std::string::npos ? 0 : slash) == std::string::npos) path += ".csv";
    try {
        SaveFindingsCsv(path, findings_);
    } catch (const std::exception& error) {
        ui_.ShowError(error.what());
        return;
    }
    // The summary is built afresh, so a second save replaces the line with the path instead of
    // adding another.
    laRiepilogo->setText(Summary(findings_.size()) + "\nSalvato in " + Text(path) + ".");
}

}  // namespace bankexport
