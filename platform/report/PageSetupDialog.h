#pragma once
// The preview's page setup: paper, orientation and margins in millimetres.
// It opens on the report's own page and gives back exactly that page unless
// the clerk changes something; the paper list holds the usual sizes and the
// report's own when it is none of them. A page that does not hold the
// report's layout is refused with a word, and the dialog stays open.

#include "platform/report/ReportDefinition.h"

#include <QDialog>

class QComboBox;
class QDoubleSpinBox;
class QRadioButton;

namespace report {

class PageSetupDialog : public QDialog {
    Q_OBJECT
public:
    // The report outlives the dialog.
    explicit PageSetupDialog(const ReportDefinition& report, QWidget* parent = nullptr);

    // The page as the dialog shows it.
    PageSettings pageSettings() const;

    void accept() override;

private:
    QDoubleSpinBox* marginBox(qreal value);

    const ReportDefinition& report_;
    PageSettings opened_;
    int openedPaper_ = -1;
    QComboBox* paper_ = nullptr;
    QRadioButton* portrait_ = nullptr;
    QRadioButton* landscape_ = nullptr;
    QDoubleSpinBox* top_ = nullptr;
    QDoubleSpinBox* bottom_ = nullptr;
    QDoubleSpinBox* left_ = nullptr;
    QDoubleSpinBox* right_ = nullptr;
};

} // namespace report
