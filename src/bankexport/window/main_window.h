#pragma once
// The exporter's one window: the grid of lists (rows dated today or before,
// several selectable with CTRL), the identifier edits shaped by the bank mode,
// "Confeziona Dati" and the version label.
#include <memory>
#include <string>
#include <vector>

#include <QWidget>

#include "bankexport/export_driver.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace platform {
class QtUi;
}

namespace bankexport {

class TfmExpBancheMain : public QWidget {
    Q_OBJECT

public:
    TfmExpBancheMain(const std::string& modeArgument, const SessionPaths& paths, QWidget* parent = nullptr);
    ~TfmExpBancheMain() override;

    // The selected grid rows, as indexes into the offered lists, in grid order.
    std::vector<int> SelectedRows() const;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static constexpr int kClientWidth = 529;
    static constexpr int kClientHeight = 352;

    void FormCreate();
    void FillGrid();
    void FitSize();
    void ShapeIdentifierEdits();
    void buEsportaClick();
    void buControllaClick();  // "Controlla Dati": the order check and its report

    std::string modeArgument_;
    bool shown_ = false;

    QLabel* laInformation = nullptr;
    QLabel* Label1 = nullptr;
    QTableWidget* grDistinte = nullptr;
    QLabel* laIdentificativo = nullptr;
    QLineEdit* edIdentificativo = nullptr;
    QLabel* laIdentificativoEnte = nullptr;
    QLineEdit* edIdentificativoEnte = nullptr;
    QPushButton* buEsporta = nullptr;
    QPushButton* buControlla = nullptr;
    QLabel* laVersione = nullptr;

    std::unique_ptr<platform::QtUi> ui_;
    std::unique_ptr<BankExporter> exporter_;
};

}  // namespace bankexport
