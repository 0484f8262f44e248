#pragma once
// TZDatasetLog: a log of what happens to a dataset: state changes, posts,
// applies and their outcome. It records operations, never field values, so
// nothing secret can reach it.

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include "platform/dataset/DataSource.h"

class TZDatasetLog : public QObject {
    Q_OBJECT

public:
    struct Entry {
        QDateTime at;
        QString operation;
    };

    explicit TZDatasetLog(QObject* owner = nullptr);

    void SetDataSource(dataset::DataSource* source);
    void record(const QString& operation);
    const QList<Entry>& entries() const { return entries_; }

    static constexpr int capacity = 500;   // oldest entries go first

private:
    void stateChanged();

    QPointer<dataset::DataSource> source_;
    QList<Entry> entries_;
    int lastState_ = -1;
};
