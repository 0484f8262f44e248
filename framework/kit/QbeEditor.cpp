// The query-by-example editor dialog.

#include "framework/kit/QbeEditor.h"

#include "framework/kit/ErrorDisplay.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace kit {

namespace {
// The values are the table's column indexes, so their order must match the four header captions
// set in the constructor.
enum Column { LabelColumn, OperatorColumn, ValueColumn, UpperColumn };
}

QbeEditor::QbeEditor(const QList<QbeColumn>& columns, const QbeOptions& options, QWidget* parent)
    : QDialog(parent), columns_(columns), options_(options), table_(new QTableWidget(this))
{
    setWindowTitle(QStringLiteral("Consulta por ejemplo"));
    table_->setColumnCount(4);
    table_->setHorizontalHeaderLabels({QStringLiteral("Campo"), QStringLiteral("Operador"), QStringLiteral("Valor"),
                                       QStringLiteral("Hasta")});
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setStretchLastSection(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Consultar"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
    QPushButton* clear = buttons->addButton(QStringLiteral("Limpiar"), QDialogButtonBox::ResetRole);
    // QDialog::accept is virtual, so the Consultar button reaches QbeEditor::accept, which builds
    // the condition before the dialog may close.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // A button of ResetRole emits neither accepted nor rejected, so Limpiar empties the rows and
    // leaves the dialog open.
    connect(clear, &QPushButton::clicked, this, &QbeEditor::clearValues);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(table_);
    layout->addWidget(buttons);
    // The rows must exist before the columns are fitted: fitColumns measures the labels and combo
    // boxes that fillRows puts in the cells.
    fillRows();
    fitColumns();
}

// The captions and operator names are read whole: their columns take the
// width of the longest, and the dialog opens wide enough to show them with
// the value columns beside.
void QbeEditor::fitColumns()
{
    table_->resizeColumnToContents(LabelColumn);
    // A cell's widget is left out of the column's contents: its own size counts.
    int widest = table_->horizontalHeader()->sectionSizeHint(OperatorColumn);
    for (int row = 0; row < table_->rowCount(); ++row)
        widest = std::max(widest, table_->cellWidget(row, OperatorColumn)->sizeHint().width());
    // The grid line is drawn inside the column's width, so one pixel is added to leave the combo
    // box its full size hint.
    const int gridLine = table_->showGrid() ? 1 : 0;
    table_->setColumnWidth(OperatorColumn, widest + gridLine);
    const QMargins margins = layout()->contentsMargins();
    // The sections' total width leaves out the frame on both sides and a vertical scroll bar,
    // which would otherwise cover part of the last column.
    const int tableWidth = table_->horizontalHeader()->length() + 2 * table_->frameWidth()
                           + style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    resize(qMax(560, tableWidth + margins.left() + margins.right()), 420);
}

// Row n stands for columns_[n], and the other methods rely on that index. They also cast the cell
// widgets without a check, so the operator cell must hold a QComboBox and both value cells a
// QLineEdit.
void QbeEditor::fillRows()
{
    table_->setRowCount(int(columns_.size()));
    for (int row = 0; row < columns_.size(); ++row) {
        const QbeColumn& column = columns_.at(row);
        auto* label = new QTableWidgetItem(column.label.isEmpty() ? column.name : column.label);
        label->setFlags(Qt::ItemIsEnabled);
        table_->setItem(row, LabelColumn, label);
        auto* op = new QComboBox(table_);
        // Each entry carries its operator as an int; clearValues and setCriteria find entries by
        // that number and criteria() turns it back, so captions can change freely.
        for (const QbeOperatorInfo& info : qbeEditorOperators())
            op->addItem(QString::fromUtf8(info.caption), int(info.op));
        table_->setCellWidget(row, OperatorColumn, op);
        table_->setCellWidget(row, ValueColumn, new QLineEdit(table_));
        table_->setCellWidget(row, UpperColumn, new QLineEdit(table_));
    }
    clearValues();
}

// Switching the default also wipes what the rows hold, so call it before setCriteria.
void QbeEditor::setPartialTextSearch(bool partial)
{
    partial_ = partial;
    clearValues();
}

void QbeEditor::clearValues()
{
    for (int row = 0; row < columns_.size(); ++row) {
        const bool text = columns_.at(row).type == dataset::FieldType::String
            || columns_.at(row).type == dataset::FieldType::FixedChar;
        auto* op = static_cast<QComboBox*>(table_->cellWidget(row, OperatorColumn));
        // With partial search on, a String or FixedChar row starts at BeginsWith, while an integer
        // or date row still starts at Equal.
        op->setCurrentIndex(op->findData(int(partial_ && text ? QbeOperator::BeginsWith : QbeOperator::Equal)));
        static_cast<QLineEdit*>(table_->cellWidget(row, ValueColumn))->clear();
        static_cast<QLineEdit*>(table_->cellWidget(row, UpperColumn))->clear();
    }
}

// Criteria find their row by column name. One that names no column here is ignored, and of two on
// the same column the later stays.
void QbeEditor::setCriteria(const QList<QbeCriterion>& criteria)
{
    clearValues();
    for (const QbeCriterion& criterion : criteria) {
        for (int row = 0; row < columns_.size(); ++row) {
            if (columns_.at(row).name != criterion.column.name)
                continue;
            auto* op = static_cast<QComboBox*>(table_->cellWidget(row, OperatorColumn));
            // findData gives -1 for an operator the list does not offer; qMax turns that into 0,
            // so the first entry is selected rather than none.
            op->setCurrentIndex(qMax(0, op->findData(int(criterion.op))));
            static_cast<QLineEdit*>(table_->cellWidget(row, ValueColumn))->setText(criterion.value);
            static_cast<QLineEdit*>(table_->cellWidget(row, UpperColumn))->setText(criterion.value2);
        }
    }
}

QList<QbeCriterion> QbeEditor::criteria() const
{
    QList<QbeCriterion> criteria;
    for (int row = 0; row < columns_.size(); ++row) {
        const auto op = QbeOperator(static_cast<QComboBox*>(table_->cellWidget(row, OperatorColumn))->currentData().toInt());
        const QString value = static_cast<QLineEdit*>(table_->cellWidget(row, ValueColumn))->text();
        const QString upper = static_cast<QLineEdit*>(table_->cellWidget(row, UpperColumn))->text();
        // Empty needs no value, so its row counts even when blank. For the other operators a value
        // of only spaces counts as not asked, though a kept value is passed on untrimmed.
        if (op == QbeOperator::Empty || !value.trimmed().isEmpty())
            criteria.append({columns_.at(row), op, value, upper});
    }
    return criteria;
}

void QbeEditor::accept()
{
    // The condition is built in a local, so when a value does not parse, condition_ keeps the last
    // accepted one and the dialog stays open.
    QbeCondition condition;
    if (guarded([&] { condition = qbeCondition(criteria(), options_); })) {
        condition_ = condition;
        QDialog::accept();
    }
}

} // namespace kit
