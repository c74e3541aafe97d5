/*
 * Shows the payment lists on offer, takes the two bank identifiers and starts an export or an
 * order check. The constructor builds the widgets, then the QtUi that reports through the status
 * label, then the BankExporter that does the work; FormCreate, FillGrid and FitSize bring the
 * exporter's data into the widgets. On a click, the selected row numbers and the identifier texts
 * go to the exporter, and its answer decides whether the window closes, stays open or shows a
 * report. Grid rows and the exporter's offered lists share one numbering, which the whole exchange
 * relies on.
 */
#include "bankexport/window/main_window.h"

#include <algorithm>
#include <exception>
#include <set>

#include <QEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "bankexport/window/order_check_dialog.h"
#include "platform/text/datetime.h"
#include "platform/errors.h"
#include "platform/qt/qt_ui.h"
#include "platform/qt/window_font.h"
#include "platform/qt/window_keys.h"
#include "platform/ui/program_version.h"

namespace bankexport {
namespace {

QString Text(const std::string& utf8) { return platform::ToQString(utf8); }

}  // namespace

// The order in the body matters: QtUi needs the status label, the exporter needs QtUi, and
// FormCreate needs the exporter and all the widgets. FitSize comes last because it measures the
// labels, version text and grid cells that FormCreate has filled in.
TfmExpBancheMain::TfmExpBancheMain(const std::string& modeArgument, const SessionPaths& paths, QWidget* parent)
    : QWidget(parent), modeArgument_(modeArgument) {
    setObjectName("fmExpBancheMain");
    setWindowTitle("Esportazione tracciati per le banche");
    setFont(platform::DesignFont("Tahoma"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* paPannelloGenerale = new QWidget(this);
    paPannelloGenerale->setObjectName("paPannelloGenerale");
    auto* general = new QVBoxLayout(paPannelloGenerale);
    laInformation = new QLabel(paPannelloGenerale);
    laInformation->setObjectName("laInformation");
    Label1 = new QLabel(paPannelloGenerale);
    Label1->setObjectName("Label1");
    Label1->setWordWrap(true);
    grDistinte = new QTableWidget(paPannelloGenerale);
    grDistinte->setObjectName("grDistinte");
    grDistinte->setColumnCount(3);
    grDistinte->setHorizontalHeaderLabels({"Progressivo Distinta", "Data", "Istituto Cassiere"});
    grDistinte->setColumnWidth(0, 100);
    grDistinte->setColumnWidth(2, 300);
    grDistinte->setSelectionBehavior(QAbstractItemView::SelectRows);
    grDistinte->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grDistinte->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the grid for the identifiers; it never moves the selection.
    grDistinte->setTabKeyNavigation(false);
    grDistinte->verticalHeader()->setVisible(false);
    general->addWidget(laInformation);
    general->addWidget(Label1);
    general->addWidget(grDistinte, 1);
    layout->addWidget(paPannelloGenerale, 1);

    auto* paPannelloPulsanti = new QWidget(this);
    paPannelloPulsanti->setObjectName("paPannelloPulsanti");
    paPannelloPulsanti->setFixedHeight(56);
    auto* buttons = new QGridLayout(paPannelloPulsanti);
    buttons->setContentsMargins(8, 2, 8, 2);
    laIdentificativo = new QLabel(paPannelloPulsanti);
    laIdentificativo->setObjectName("laIdentificativo");
    edIdentificativo = new QLineEdit(paPannelloPulsanti);
    edIdentificativo->setObjectName("edIdentificativo");
    // A starting limit only; ShapeIdentifierEdits replaces it with the one of the bank mode.
    edIdentificativo->setMaxLength(8);
    laIdentificativoEnte = new QLabel("Identificativo Ente", paPannelloPulsanti);
    laIdentificativoEnte->setObjectName("laIdentificativoEnte");
    edIdentificativoEnte = new QLineEdit(paPannelloPulsanti);
    edIdentificativoEnte->setObjectName("edIdentificativoEnte");
    edIdentificativoEnte->setMaxLength(8);
    // Created in the order they stand, left to right, which is their Tab order.
    buControlla = new QPushButton("Controlla Dati", paPannelloPulsanti);
    buControlla->setObjectName("buControlla");
    buEsporta = new QPushButton("Confeziona Dati", paPannelloPulsanti);
    buEsporta->setObjectName("buEsporta");
    laVersione = new QLabel(paPannelloPulsanti);
    laVersione->setObjectName("laVersione");
    laVersione->setFont(platform::DesignFont("Tahoma", 9));
    buttons->addWidget(laIdentificativo, 0, 0);
    buttons->addWidget(edIdentificativo, 1, 0);
    buttons->addWidget(laIdentificativoEnte, 0, 1);
    buttons->addWidget(edIdentificativoEnte, 1, 1);
    buttons->setColumnStretch(2, 1);
    buttons->addWidget(buControlla, 0, 2, Qt::AlignRight);
    buttons->addWidget(buEsporta, 0, 3);
    buttons->addWidget(laVersione, 1, 3, Qt::AlignRight);
    layout->addWidget(paPannelloPulsanti);

    // Key presses for both edits now reach eventFilter first, which may drop them before the edit
    // sees them.
    edIdentificativo->installEventFilter(this);
    edIdentificativoEnte->installEventFilter(this);
    connect(buEsporta, &QPushButton::clicked, this, [this] { buEsportaClick(); });
    connect(buControlla, &QPushButton::clicked, this, [this] { buControllaClick(); });

    ui_ = std::make_unique<platform::QtUi>(this, laInformation);
    exporter_ = std::make_unique<BankExporter>(modeArgument_, *ui_, paths);
    FormCreate();
    platform::InstallWindowKeys(this, buEsporta);
    FitSize();
}

// Defined here, where QtUi is a complete type, because the header only declares it and unique_ptr
// cannot delete an incomplete type. The exporter is declared after ui_, so it is destroyed first
// and never outlives the QtUi it refers to.
TfmExpBancheMain::~TfmExpBancheMain() = default;

void TfmExpBancheMain::FormCreate() {
    laInformation->setText(kReadyText);
    Label1->setText(kHelpText);
    laVersione->setText(Text(platform::VersionLabel(platform::ProgramFileVersion())));
    ShapeIdentifierEdits();
    buControlla->setVisible(exporter_->Mode() != nullptr);  // the default mode has no records to check
    // A failure to open the input is reported, but the window still comes up and the grid is
    // filled with whatever lists the exporter offers.
    try {
        exporter_->Open(platform::Today());
    } catch (const std::exception& error) {
        ui_->ShowError(error.what());
    }
    FillGrid();
}

// Row r of the grid shows element r of OfferedLists, and SelectedRows sends r back as that index.
// Sorting must therefore stay off in this grid, or a click would export a different list from the
// one shown.
void TfmExpBancheMain::FillGrid() {
    const std::vector<OfferedList>& lists = exporter_->OfferedLists();
    grDistinte->setRowCount(static_cast<int>(lists.size()));
    for (size_t row = 0; row < lists.size(); ++row) {
        const OfferedList& list = lists[row];
        const int r = static_cast<int>(row);
        grDistinte->setItem(r, 0, new QTableWidgetItem(QString::number(list.number)));
        // A list without a date gets an empty cell, not a missing item.
        grDistinte->setItem(r, 1, new QTableWidgetItem(list.date ? Text(platform::DateToStr(*list.date)) : QString()));
        grDistinte->setItem(r, 2, new QTableWidgetItem(Text(list.bank)));
    }
}

void TfmExpBancheMain::FitSize() {
    // Columns as designed ("Data" has no designed width: as wide as its dates),
    // widened where their header or widest cell would be cut with the font in
    // use; rows as high as a line of text. The window keeps its designed size
    // unless its strip of identifiers cannot fit in it.
    grDistinte->verticalHeader()->setDefaultSectionSize(grDistinte->fontMetrics().height() + 6);
    // One entry per grid column, so a new column needs a new entry. The larger width wins: in the
    // first column, contents of 80 pixels keep the designed 100, while contents of 130 widen it to
    // 130. The 0 lets the contents alone decide.
    const int designed[] = {100, 0, 300};
    for (int column = 0; column < grDistinte->columnCount(); ++column) {
        grDistinte->resizeColumnToContents(column);
        grDistinte->setColumnWidth(column, std::max(designed[column], grDistinte->columnWidth(column)));
    }
    // Only the width can grow: a strip needing 560 pixels gives a window of 560 by 352, one
    // needing 480 leaves it at 529 by 352. Hidden identifier fields take no room in the layout, so
    // their visibility has to be settled before this.
    const QSize strip = findChild<QWidget*>("paPannelloPulsanti")->minimumSizeHint();
    setFixedSize(std::max(kClientWidth, strip.width()), kClientHeight);
}

// Runs before the saved identifiers are loaded, so that QLineEdit cuts them to the mode's maximum
// length when showEvent sets them. A width of 0 leaves the second edit to the layout.
void TfmExpBancheMain::ShapeIdentifierEdits() {
    const IdentifierShape shape = exporter_->Shape();
    laIdentificativo->setText(Text(shape.first.label));
    edIdentificativo->setMaxLength(shape.first.maxLength);
    laIdentificativoEnte->setText(Text(shape.second.label));
    edIdentificativoEnte->setMaxLength(shape.second.maxLength);
    if (shape.second.width > 0) edIdentificativoEnte->setFixedWidth(shape.second.width);
    laIdentificativoEnte->setVisible(shape.second.visible);
    edIdentificativoEnte->setVisible(shape.second.visible);
}

void TfmExpBancheMain::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A window can be shown more than once, for example after being minimised. Loading the saved
    // identifiers again would overwrite what the user has typed since.
    if (shown_) return;
    shown_ = true;
    const auto [first, second] = exporter_->SavedIdentifiers();
    edIdentificativo->setText(Text(first));
    edIdentificativoEnte->setText(Text(second));
}

bool TfmExpBancheMain::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == edIdentificativo || watched == edIdentificativoEnte) && event->type() == QEvent::KeyPress) {
        const QString typed = static_cast<QKeyEvent*>(event)->text();
        // Keys without text, such as the arrows, pass straight on. Backspace does carry a
        // character, so IdentifierKeyAccepted decides on it too and has to let it through for
        // editing to work.
        if (!typed.isEmpty()) {
            // Conversion to UCS-4 joins a surrogate pair into one code point, so a character
            // outside the basic plane is judged whole.
            const char32_t character = typed.toUcs4().value(0);
            if (!IdentifierKeyAccepted(modeArgument_, character)) return true;  // swallowed
        }
    }
    return QWidget::eventFilter(watched, event);
}

std::vector<int> TfmExpBancheMain::SelectedRows() const {
    // The selection model gives no promised order, so the set sorts the rows: choosing row 5 and
    // then row 2 with CTRL returns 2, 5.
    std::set<int> rows;
    for (const QModelIndex& index : grDistinte->selectionModel()->selectedRows()) rows.insert(index.row());
    return {rows.begin(), rows.end()};
}

// There are three ways out: an exception is shown and the window stays, Stopped leaves it open for
// another try, and any other outcome closes it.
void TfmExpBancheMain::buEsportaClick() {
    ExportOutcome outcome = ExportOutcome::Stopped;
    try {
        outcome = exporter_->Export(SelectedRows(), platform::FromQString(edIdentificativo->text()),
                                    platform::FromQString(edIdentificativoEnte->text()));
    } catch (const std::exception& error) {
        // The status still names the step that failed: it is no longer in progress.
        ui_->SetStatus(kNotDoneText);
        ui_->ShowError(error.what());
        return;
    }
    if (outcome == ExportOutcome::Stopped) {
        ui_->SetStatus(kNotDoneText);
        return;
    }
    close();
}

void TfmExpBancheMain::buControllaClick() {
    std::optional<std::vector<CheckFinding>> findings;
    try {
        findings = exporter_->CheckOrders(SelectedRows(), platform::FromQString(edIdentificativo->text()),
                                          platform::FromQString(edIdentificativoEnte->text()));
    } catch (const std::exception& error) {
        ui_->SetStatus(kReadyText);
        ui_->ShowError(error.what());
        return;
    }
    // No value means the check did not take place, and no report opens. An empty vector is a
    // different answer: the check ran and found nothing, and the dialog says so.
    if (!findings) {
        ui_->SetStatus(kReadyText);
        return;
    }
    // The findings are moved into the dialog, so the optional's content must not be used
    // afterwards. exec blocks until the dialog closes, which keeps this local object alive long
    // enough.
    OrderCheckDialog dialog(std::move(*findings), *ui_, this);
    dialog.exec();
}

}  // namespace bankexport
