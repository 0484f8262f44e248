#pragma once
// TZelvarDBgrid: the data-aware grid. It draws its own rows in ColorFilaA
// and ColorFilaB, the focused cell in ColorFoco and read-only columns in
// their own colour, and keeps its current row and the dataset's current
// record in step both ways.

#include "framework/kit/DataSetModel.h"

#include <QColor>
#include <QTableView>

class TZelvarDBgrid : public QTableView {
    Q_OBJECT

public:
    explicit TZelvarDBgrid(QWidget* parent = nullptr);

    dataset::DataSource* DataSource() const { return model_->DataSource(); }
    void SetDataSource(dataset::DataSource* source) { model_->SetDataSource(source); }
    void SetColumns(const QList<kit::GridColumn>& columns) { model_->SetColumns(columns); }
    kit::DataSetModel* dataModel() const { return model_; }

    QColor ColorFilaA;
    QColor ColorFilaB;
    QColor ColorFoco;
    void SetColors(const QColor& rowA, const QColor& rowB, const QColor& focus);
    void SetDefaultColors();

    // A grid given a minimum height asks for no more: in a layout it takes
    // what the controls beside it leave.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;

private:
    void followDataSet(int row);
    void followView(const QModelIndex& current);
    void sizeColumns();
    void sizeRowNumbers();

    kit::DataSetModel* model_;
    bool following_ = false;
};
