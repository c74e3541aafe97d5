#pragma once
// The report of "Controlla Dati": one row per problem found (list, kind and
// number of the order, field, value, problem), sortable by any column;
// "Copia" (or CTRL+C) puts the selected rows, or all of them, on the
// clipboard as tab-separated text for a spreadsheet; "Salva CSV..." writes
// the report through the file dialog.
#include <vector>

#include <QDialog>
#include <QString>

#include "bankexport/order_check.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace platform {
class Ui;
}

namespace bankexport {

class OrderCheckDialog : public QDialog {
    Q_OBJECT

public:
    OrderCheckDialog(std::vector<CheckFinding> findings, platform::Ui& ui, QWidget* parent = nullptr);

    // What "Copia" puts on the clipboard: the header line, then the selected
    // rows in their shown order (every row when none is selected).
    QString CopyText() const;

private:
    void Copy();
    void SaveCsv();

    std::vector<CheckFinding> findings_;
    platform::Ui& ui_;
    QLabel* laRiepilogo = nullptr;
    QTableWidget* grProblemi = nullptr;
    QPushButton* buCopia = nullptr;
    QPushButton* buSalva = nullptr;
    QPushButton* buChiudi = nullptr;
};

}  // namespace bankexport
