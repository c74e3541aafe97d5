#pragma once
// The main window of miurexport (fmExpMIURMain): a status strip, the page
// control whose hidden-tab pages hold the choices of each mode, and the strip
// with the version and "Confeziona Dati". The export itself is the Exporter's;
// the window only moves the controls' values to and from FormChoices.
#include <memory>

#include <QWidget>

#include "miurexport/driver.h"
#include "miurexport/export_state.h"

class QButtonGroup;
class QCheckBox;
class QFrame;
class QGroupBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace platform {
class DatePicker;
class Ui;
}

namespace miurexport {

class TfmExpMIURMain : public QWidget {
    Q_OBJECT
public:
    // `ui` talks to the person; null makes the window use its own message boxes
    // and dialogs (tests pass a scripted one). Start-up runs here (FormCreate).
    explicit TfmExpMIURMain(Mode mode, platform::Ui* ui = nullptr, QWidget* parent = nullptr);
    ~TfmExpMIURMain() override;

    Exporter& GetExporter() { return *exporter_; }
    // The outer height start-up asked for (0: as designed).
    int RequestedOuterHeight() const { return form_.WindowHeight; }

    void buEsportaClick();
    void buSelectClick();
    void buAvanzateClick();

private:
    void BuildControls();
    void FitSize();
    void FormCreate();
    void ShowForm();   // FormChoices -> controls
    void ReadForm();   // controls -> FormChoices
    void FillYearGroup();

    std::unique_ptr<platform::Ui> ownUi_;
    platform::Ui* ui_ = nullptr;
    std::unique_ptr<Exporter> exporter_;
    FormChoices form_;

    QFrame* paPannelloGenerale = nullptr;
    QLabel* laInformation = nullptr;
    QFrame* paPannelloPulsanti = nullptr;
    QLabel* laVersione = nullptr;
    QPushButton* buEsporta = nullptr;
    QPushButton* buAvanzate = nullptr;
    QStackedWidget* pcDati = nullptr;
    // tsSceltaAnno
    QGroupBox* rgAnno = nullptr;
    QGridLayout* rgAnnoLayout = nullptr;
    QButtonGroup* rgAnnoButtons = nullptr;
    // tsConsuntivo
    platform::DatePicker* ddDataApprovazione = nullptr;
    platform::DatePicker* ddDataRevisore = nullptr;
    QGroupBox* rgEsito = nullptr;
    QButtonGroup* rgEsitoButtons = nullptr;
    // tsModKSost
    QLineEdit* edPath = nullptr;
    QPushButton* buSelect = nullptr;
    // tsViProAnn
    QCheckBox* cbViProAnn = nullptr;
    QCheckBox* ckZero = nullptr;
    QCheckBox* ckImpAcc = nullptr;
};

}  // namespace miurexport
