/*
 * Builds the main window in code and passes the person's choices between its controls and the
 * exporter. The constructor creates the controls, chooses the Ui, creates the exporter and lets it
 * fill form_, which ShowForm then copies into the controls. A click on the export button goes the
 * other way: ReadForm copies the controls into form_, the exporter runs on it, and its result
 * decides whether the window closes. Exceptions derived from std::exception that come out of the
 * exporter are shown through the Ui and leave the window open.
 */
#include "miurexport/window/main_window.h"

#include <algorithm>
#include <exception>

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>

#include "platform/qt/date_picker.h"
#include "platform/qt/qt_ui.h"
#include "platform/qt/window_font.h"
#include "platform/qt/window_keys.h"
#include "platform/ui/program_version.h"

namespace miurexport {
namespace {

constexpr int kClientWidth = 425;
constexpr int kClientHeight = 116;

// Returns the same pointer with its own type, so that a widget can be created, named and assigned
// in one expression.
template <class Widget>
Widget* Named(Widget* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Pages are appended, so the order of the calls gives each page its index. Page values are cast to
// and from that index, so the calls must follow the order of the Page values.
QWidget* NewPage(QStackedWidget* pages, const char* name) {
    auto* page = Named(new QWidget(pages), name);
    pages->addWidget(page);
    return page;
}

}  // namespace

// The order matters: the window's own Ui needs laInformation, which BuildControls creates, the
// exporter needs a Ui, and FormCreate uses all of them.
TfmExpMIURMain::TfmExpMIURMain(Mode mode, platform::Ui* ui, QWidget* parent) : QWidget(parent) {
    BuildControls();
    if (ui == nullptr) {
        ownUi_ = std::make_unique<platform::QtUi>(this, laInformation);
        ui_ = ownUi_.get();
    } else {
        ui_ = ui;
    }
    exporter_ = std::make_unique<Exporter>(mode, *ui_);
    FormCreate();
}

// Defined here because the header only forward-declares platform::Ui, and unique_ptr needs the
// complete type to delete it. Members are destroyed in reverse order, so the exporter goes before
// the Ui it was given.
TfmExpMIURMain::~TfmExpMIURMain() = default;

void TfmExpMIURMain::BuildControls() {
    setObjectName(QStringLiteral("fmExpMIURMain"));
    setWindowTitle(platform::ToQString(kWindowCaption));
    // CustomizeWindowHint turns off the default decorations, so only those listed appear: title,
    // system menu and close button, with no minimise or maximise button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFont(platform::DesignFont("Tahoma"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    paPannelloGenerale = Named(new QFrame(this), "paPannelloGenerale");
    paPannelloGenerale->setFixedHeight(25);
    auto* topLayout = new QHBoxLayout(paPannelloGenerale);
    topLayout->setContentsMargins(8, 0, 8, 0);
    laInformation = Named(new QLabel(paPannelloGenerale), "laInformation");
    topLayout->addWidget(laInformation);
    layout->addWidget(paPannelloGenerale);

    // Tabs hidden: only the controls of the active page show.
    pcDati = Named(new QStackedWidget(this), "pcDati");
    layout->addWidget(pcDati, 1);

    QWidget* tsSceltaAnno = NewPage(pcDati, "tsSceltaAnno");
    auto* yearLayout = new QVBoxLayout(tsSceltaAnno);
    yearLayout->setContentsMargins(4, 0, 4, 0);
    rgAnno = Named(new QGroupBox(QStringLiteral("Scegliere l'anno solare a cui appartiene il mese da esportare"),
                                 tsSceltaAnno),
                   "rgAnno");
    rgAnnoLayout = new QGridLayout(rgAnno);
    rgAnnoLayout->setContentsMargins(8, 2, 8, 2);
    rgAnnoButtons = new QButtonGroup(rgAnno);
    yearLayout->addWidget(rgAnno);

    QWidget* tsConsuntivo = NewPage(pcDati, "tsConsuntivo");
    auto* finalLayout = new QGridLayout(tsConsuntivo);
    finalLayout->setContentsMargins(8, 2, 8, 2);
    finalLayout->addWidget(new QLabel(QStringLiteral("Approvazione Consiglio"), tsConsuntivo), 0, 0);
    ddDataApprovazione = Named(new platform::DatePicker(tsConsuntivo), "ddDataApprovazione");
    finalLayout->addWidget(ddDataApprovazione, 0, 1);
    finalLayout->addWidget(new QLabel(QStringLiteral("Parere revisore dei conti"), tsConsuntivo), 1, 0);
    ddDataRevisore = Named(new platform::DatePicker(tsConsuntivo), "ddDataRevisore");
    finalLayout->addWidget(ddDataRevisore, 1, 1);
    rgEsito = Named(new QGroupBox(QStringLiteral("Esito parere revisore dei conti"), tsConsuntivo), "rgEsito");
    auto* outcomeLayout = new QHBoxLayout(rgEsito);
    outcomeLayout->setContentsMargins(8, 2, 8, 2);
    rgEsitoButtons = new QButtonGroup(rgEsito);
    const QString outcomes[] = {QStringLiteral("No"), QStringLiteral("S\u00EC")};
    for (int i = 0; i < 2; ++i) {
        auto* item = new QRadioButton(outcomes[i], rgEsito);
        // The id is the position in the list, 0 for "No" and 1 for "Sì". Neither button starts
        // checked, and the group then reports -1, which is how "no outcome" reaches ReadForm.
        rgEsitoButtons->addButton(item, i);
        outcomeLayout->addWidget(item);
    }
    finalLayout->addWidget(rgEsito, 0, 2, 2, 1);

    QWidget* tsModKSost = NewPage(pcDati, "tsModKSost");
    auto* archiveLayout = new QGridLayout(tsModKSost);
    archiveLayout->setContentsMargins(8, 2, 8, 2);
    archiveLayout->addWidget(new QLabel(QStringLiteral("Selezionare il vidcons.zip:"), tsModKSost), 0, 0, 1, 2);
    edPath = Named(new QLineEdit(tsModKSost), "edPath");
    // The path cannot be typed; it is filled in by buSelectClick after an archive has been chosen.
    edPath->setEnabled(false);
    archiveLayout->addWidget(edPath, 1, 0);
    buSelect = Named(new QPushButton(QStringLiteral("&Seleziona"), tsModKSost), "buSelect");
    archiveLayout->addWidget(buSelect, 1, 1);
    connect(buSelect, &QPushButton::clicked, this, &TfmExpMIURMain::buSelectClick);

    QWidget* tsViProAnn = NewPage(pcDati, "tsViProAnn");
    auto* optionsLayout = new QVBoxLayout(tsViProAnn);
    optionsLayout->setContentsMargins(8, 0, 8, 0);
    optionsLayout->setSpacing(0);
    cbViProAnn = Named(new QCheckBox(QStringLiteral("Esporta il file viproann.zip"), tsViProAnn), "cbViProAnn");
    ckZero = Named(new QCheckBox(QStringLiteral("Esporta importi a zero"), tsViProAnn), "ckZero");
    ckZero->setVisible(false);
    ckImpAcc = Named(new QCheckBox(QStringLiteral("Abilita controllo \"Impegnato <= (Accertato + Avanzo)\" nei "
                                                  "singoli progetti"),
                                   tsViProAnn),
                     "ckImpAcc");
    ckImpAcc->setChecked(true);
    optionsLayout->addWidget(cbViProAnn);
    optionsLayout->addWidget(ckZero);
    optionsLayout->addWidget(ckImpAcc);

    pcDati->setCurrentIndex(static_cast<int>(Page::ViProAnn));
    pcDati->setVisible(false);

    paPannelloPulsanti = Named(new QFrame(this), "paPannelloPulsanti");
    paPannelloPulsanti->setFixedHeight(29);
    auto* bottomLayout = new QHBoxLayout(paPannelloPulsanti);
    bottomLayout->setContentsMargins(4, 1, 4, 1);
    laVersione = Named(new QLabel(paPannelloPulsanti), "laVersione");
    laVersione->setFont(platform::DesignFont("Tahoma", 9));
    bottomLayout->addWidget(laVersione);
    bottomLayout->addStretch(1);
    buAvanzate = Named(new QPushButton(QStringLiteral("Opzioni avanzate"), paPannelloPulsanti), "buAvanzate");
    buAvanzate->setEnabled(false);
    buAvanzate->setVisible(false);
    connect(buAvanzate, &QPushButton::clicked, this, &TfmExpMIURMain::buAvanzateClick);
    bottomLayout->addWidget(buAvanzate);
    buEsporta = Named(new QPushButton(QStringLiteral("Confeziona Dati"), paPannelloPulsanti), "buEsporta");
    // The designed width of 99 is a minimum: a caption that needs 120 pixels in the current font
    // gets 120, one that needs 80 still gets 99.
    buEsporta->setFixedSize(std::max(99, buEsporta->sizeHint().width()), 27);
    connect(buEsporta, &QPushButton::clicked, this, &TfmExpMIURMain::buEsportaClick);
    bottomLayout->addWidget(buEsporta);
    layout->addWidget(paPannelloPulsanti);

    platform::InstallWindowKeys(this, buEsporta);
    // Measured last, because the size depends on the controls created above.
    FitSize();
}

// Takes the largest page, shown or not, so that changing page does not call for another size. The
// two strips are fixed at 25 and 29 pixels, which leaves 62 of the designed 116 for the pages: a
// page of 60 keeps the height at 116, while one of 70 raises it to 25 + 70 + 29 = 124.
void TfmExpMIURMain::FitSize() {
    // The designed client area, grown only where a page's texts or the caption
    // would not fit in it with the font in use.
    int width = std::max(kClientWidth, platform::CaptionFitWidth(windowTitle()));
    int pagesHeight = 0;
    for (int i = 0; i < pcDati->count(); ++i) {
        const QSize page = pcDati->widget(i)->minimumSizeHint();
        width = std::max(width, page.width());
        pagesHeight = std::max(pagesHeight, page.height());
    }
    width = std::max(width, paPannelloPulsanti->minimumSizeHint().width());
    const int height = std::max(kClientHeight, paPannelloGenerale->height() + pagesHeight + paPannelloPulsanti->height());
    setFixedSize(width, height);
}

void TfmExpMIURMain::FormCreate() {
    laVersione->setText(platform::ToQString(platform::VersionLabel(platform::ProgramFileVersion())));
    try {
        exporter_->Avvio(form_);
    } catch (const std::exception& error) {
        // The window opens all the same, with what start-up had set.
        ui_->ShowError(error.what());
    }
    // Comes after Avvio, which fills form_, and also runs when Avvio has thrown.
    ShowForm();
}

void TfmExpMIURMain::FillYearGroup() {
    // buttons() returns a list of its own, so removing buttons from the group does not disturb the
    // loop. Clearing the old ones first lets the group be filled again without duplicates.
    for (QAbstractButton* old : rgAnnoButtons->buttons()) {
        rgAnnoButtons->removeButton(old);
        delete old;
    }
    // Two columns, as the designed radio group.
    for (size_t i = 0; i < form_.rgAnnoItems.size(); ++i) {
        auto* item = new QRadioButton(QString::number(form_.rgAnnoItems[i]), rgAnno);
        rgAnnoButtons->addButton(item, static_cast<int>(i));
        // Fills row by row: items 0 and 1 share row 0, item 2 starts row 1.
        rgAnnoLayout->addWidget(item, static_cast<int>(i / 2), static_cast<int>(i % 2));
    }
    // button() gives null for an index that matches no item, and then no year is selected.
    if (QAbstractButton* selected = rgAnnoButtons->button(form_.rgAnnoIndex)) selected->setChecked(true);
}

// Covers the page, the check boxes and the years. The two dates and the outcome are not written
// back: they pass only from the controls to form_, in ReadForm.
void TfmExpMIURMain::ShowForm() {
    pcDati->setVisible(form_.PageControlVisible);
    pcDati->setCurrentIndex(static_cast<int>(form_.ActivePage));
    cbViProAnn->setChecked(form_.cbViProAnn);
    ckZero->setChecked(form_.ckZero);
    ckImpAcc->setChecked(form_.ckImpAcc);
    FillYearGroup();
    if (form_.WindowHeight > 0) {
        // The height asked for is the outer one, title bar and borders included;
        // before the window manager has framed the window, the style's measures stand in.
        int frame = frameGeometry().height() - geometry().height();
        if (frame <= 0)
            frame = style()->pixelMetric(QStyle::PM_TitleBarHeight) + 2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
        const int yearPage = pcDati->widget(static_cast<int>(Page::SceltaAnno))->minimumSizeHint().height();
        // Replaces the fixed height set by FitSize, but never goes below what the year page and
        // the strips need. With 180 asked for and a frame of 30, the client height is 150, which
        // leaves 150 - 25 - 29 = 96 for the page; a taller year page wins.
        setFixedHeight(std::max(form_.WindowHeight - frame,
                                paPannelloGenerale->height() + yearPage + paPannelloPulsanti->height()));
    }
}

void TfmExpMIURMain::ReadForm() {
    // isHidden reports only whether the control itself was hidden. isVisible would also be false
    // while the window has not been shown yet, and the setting would be lost.
    form_.PageControlVisible = !pcDati->isHidden();
    form_.ActivePage = static_cast<Page>(pcDati->currentIndex());
    form_.cbViProAnn = cbViProAnn->isChecked();
    // The box is read even while it is hidden, and then holds the value that ShowForm gave it.
    form_.ckZero = ckZero->isChecked();
    form_.ckImpAcc = ckImpAcc->isChecked();
    // checkedId is -1 when no button is checked, both here and for the outcome below.
    form_.rgAnnoIndex = rgAnnoButtons->checkedId();
    form_.Consuntivo.DataApprovazioneTesto = platform::FromQString(ddDataApprovazione->text());
    form_.Consuntivo.DataRevisoreTesto = platform::FromQString(ddDataRevisore->text());
    form_.Consuntivo.EsitoIndex = rgEsitoButtons->checkedId();
}

// Reads the controls at each click, so a second attempt uses whatever was changed after the first.
void TfmExpMIURMain::buEsportaClick() {
    ReadForm();
    ClickEnd end = ClickEnd::KeptOpen;
    // Qt does not support exceptions thrown out of a slot into its event loop, so they are caught
    // here. After an error the window stays open and its controls keep their values.
    try {
        end = exporter_->Esporta(form_);
    } catch (const std::exception& error) {
        ui_->ShowError(error.what());
        return;
    }
    if (ClosesWindow(end)) close();
}

void TfmExpMIURMain::buSelectClick() {
    try {
        // A false result leaves the path shown before; the text is taken from the exporter's
        // state, so the field shows the archive the exporter holds.
        if (exporter_->SelezionaArchivio())
            edPath->setText(platform::ToQString(exporter_->State().PercorsoArchivio));
    } catch (const std::exception& error) {
        ui_->ShowError(error.what());
    }
}

void TfmExpMIURMain::buAvanzateClick() { ckZero->setVisible(true); }

}  // namespace miurexport
