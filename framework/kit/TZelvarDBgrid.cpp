// The grid and its cell painter.

#include "framework/kit/TZelvarDBgrid.h"

#include "framework/kit/ErrorDisplay.h"
#include "framework/kit/FieldTextValidator.h"
#include "framework/kit/GridExportTable.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/FieldValue.h"
#include "platform/rtl/Exception.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

class RowPainter : public QStyledItemDelegate {
public:
    explicit RowPainter(TZelvarDBgrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const kit::GridColumn* column = grid_->dataModel()->columnAt(index.column());
        // Rows count from 0, so row 0 takes ColorFilaA and row 1 ColorFilaB. A valid column colour
        // replaces either, and the focus colour below replaces them all.
        QColor background = index.row() % 2 == 0 ? grid_->ColorFilaA : grid_->ColorFilaB;
        if (column && column->Color.isValid())
            background = column->Color;
        // The other cells of the current row keep their colour but darkened: darker(108) divides
        // the brightness by 1.08, so white goes from 255 to about 236.
        const bool focused = grid_->currentIndex() == index;
        if (focused)
            background = grid_->ColorFoco;
        else if (grid_->currentIndex().row() == index.row())
            background = background.darker(108);
        painter->fillRect(option.rect, background);
        QStyleOptionViewItem plain = option;
        initStyleOption(&plain, index);
        // The selected and focus flags are cleared so that the style does not draw its own
        // highlight over the colour just filled in.
        plain.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
        plain.backgroundBrush = Qt::NoBrush;
        plain.palette.setColor(QPalette::Text, Qt::black);
        QStyledItemDelegate::paint(painter, plain, index);
    }

    // A text cell's editor holds what its field takes, as the form's edits do.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        auto* line = qobject_cast<QLineEdit*>(editor);
        const dataset::Field* field = grid_->dataModel()->fieldAt(index.column());
        if (!line || !field)
            return editor;
        auto* validator = new kit::FieldTextValidator(line);
        if (dataset::values::isText(field->DataType()))
            validator->setMaxLength(field->Size());
        line->setValidator(validator);
        const QString name = field->DisplayLabel();
        QObject::connect(validator, &kit::FieldTextValidator::refusedLength, line, [validator, name](int length) {
            kit::showError(rtl::Exception(validator->refusal(name, length)));
        }, Qt::QueuedConnection);
        return editor;
    }

private:
    TZelvarDBgrid* grid_;
};

} // namespace

TZelvarDBgrid::TZelvarDBgrid(QWidget* parent) : QTableView(parent), model_(new kit::DataSetModel(this))
{
    SetDefaultColors();
    setModel(model_);
    setItemDelegate(new RowPainter(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    connect(model_, &kit::DataSetModel::currentRecordMoved, this, &TZelvarDBgrid::followDataSet);
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        sizeColumns();
        sizeRowNumbers();
        followDataSet(model_->currentRow());
    });
    connect(model_, &QAbstractItemModel::rowsInserted, this, &TZelvarDBgrid::sizeRowNumbers);
    connect(model_, &QAbstractItemModel::rowsRemoved, this, [this] {
        following_ = false;
        sizeRowNumbers();
        followDataSet(model_->currentRow());
    });
    sizeRowNumbers();
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, &TZelvarDBgrid::followView);
}

void TZelvarDBgrid::SetColors(const QColor& rowA, const QColor& rowB, const QColor& focus)
{
    ColorFilaA = rowA;
    ColorFilaB = rowB;
    ColorFoco = focus;
    viewport()->update();
}

namespace {
QSize heightAtMost(QSize hint, int minimumHeight)
{
    if (minimumHeight > 0)
        hint.setHeight(minimumHeight);
    return hint;
}
} // namespace

QSize TZelvarDBgrid::sizeHint() const
{
    return heightAtMost(QTableView::sizeHint(), minimumHeight());
}

QSize TZelvarDBgrid::minimumSizeHint() const
{
    return heightAtMost(QTableView::minimumSizeHint(), minimumHeight());
}

void TZelvarDBgrid::SetDefaultColors()
{
    SetColors(Qt::white, QColor(0xF2, 0xF6, 0xFC), QColor(0xCC, 0xE0, 0xF8));
}

void TZelvarDBgrid::sizeColumns()
{
    // Widths come from the fields' display widths, not from the rows: sizing
    // by contents would read every row. Codes are mostly digits, which are
    // wider than the font's average character.
    const int charWidth = qMax(fontMetrics().averageCharWidth(), fontMetrics().horizontalAdvance(QLatin1Char('0')));
    for (int column = 0; column < model_->columnCount(); ++column) {
        const dataset::Field* field = model_->fieldAt(column);
        const int chars = kit::displayChars(field);
        const int title = fontMetrics().horizontalAdvance(model_->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString());
        // The wider of data and title wins, plus 8 pixels. With 10 characters of 7 pixels and a
        // title of 50, the column gets 70 + 8 = 78.
        setColumnWidth(column, qMax(chars * charWidth, title) + 8);
    }
}

// The row numbers take the width of the largest one, with the mark of a change not applied.
void TZelvarDBgrid::sizeRowNumbers()
{
    const QString widest = QLatin1Char('*') + QString::number(qMax(model_->rowCount(), 9));
    verticalHeader()->setFixedWidth(verticalHeader()->fontMetrics().horizontalAdvance(widest) + 8);
}

void TZelvarDBgrid::followDataSet(int row)
{
    // Rows outside the model are ignored, such as -1 for no record. While following_ is set a move
    // is already under way, and answering it would make the two sides call each other.
    if (following_ || row < 0 || row >= model_->rowCount())
        return;
    following_ = true;
    // The clerk stays in the same column; with no current cell column() is -1, which becomes 0.
    const int column = qMax(currentIndex().column(), 0);
    setCurrentIndex(model_->index(row, column));
    following_ = false;
}

// The view moves its current index off a removed row before the model has
// renumbered the rest; the dataset has already chosen its record, which the
// view takes once the rows are removed.
void TZelvarDBgrid::rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end)
{
    following_ = true;
    QTableView::rowsAboutToBeRemoved(parent, start, end);
}

void TZelvarDBgrid::followView(const QModelIndex& current)
{
    dataset::DataSet* data = DataSource() ? DataSource()->DataSet() : nullptr;
    // Equal rows mean that only the column changed, so the dataset has nothing to do.
    if (following_ || !current.isValid() || !data || !data->Active() || model_->currentRow() == current.row())
        return;
    // Leaving an inserted record posts it in its row, so the rows keep their
    // places; an untouched one is cancelled and the rows after it move up.
    const int inserting = data->InsertRow();
    // With an untouched insertion in row 3, a click on row 5 aims at row 4, because row 3
    // disappears on leaving. A click on row 2 is not shifted, nor is any click once the inserted
    // record is modified.
    const int target = inserting >= 0 && !data->Modified() && current.row() > inserting ? current.row() - 1 : current.row();
    following_ = true;
    // Record numbers start at 1 and rows at 0, hence the + 1. following_ stays set during the move
    // so that the dataset's own notifications do not move the view halfway through.
    kit::guarded([&] { data->SetRecNo(target + 1); });
    following_ = false;
    // A refused move, or rows that moved while it ran, put the view back on
    // the dataset's record.
    followDataSet(model_->currentRow());
    // The tint of the current row depends on the current cell, so a move changes whole rows, not
    // just the two cells that lost and gained focus.
    viewport()->update();
}
