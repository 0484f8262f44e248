#pragma once
// TZNavegador: the navigator bar of a data source: first, prior, next, last,
// insert, delete (after the clerk confirms), edit, post, cancel and refresh,
// each enabled by the dataset's state and reachable by keyboard.

#include <QFlags>
#include <QKeySequence>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>

class QToolButton;
#include "platform/dataset/DataSource.h"

class QShortcut;

class TZNavegador : public QWidget {
    Q_OBJECT

public:
    enum TNavigateBtn {
        nbFirst = 0x1, nbPrior = 0x2, nbNext = 0x4, nbLast = 0x8, nbInsert = 0x10,
        nbDelete = 0x20, nbEdit = 0x40, nbPost = 0x80, nbCancel = 0x100, nbRefresh = 0x200,
    };
    Q_DECLARE_FLAGS(TButtonSet, TNavigateBtn)

    explicit TZNavegador(QWidget* parent = nullptr);

    dataset::DataSource* DataSource() const { return source_; }
    void SetDataSource(dataset::DataSource* source);

    TButtonSet VisibleButtons() const { return visible_; }
    void SetVisibleButtons(TButtonSet buttons);
    bool Flat() const { return flat_; }
    void SetFlat(bool flat);
    // One hint per button in the order above; an empty list gives the own hints.
    QStringList Hints() const { return hints_; }
    void SetHints(const QStringList& hints);
    bool ConfirmDelete = true;
    // What the refresh button does in place of the dataset's Refresh, when
    // set: the owner settles the work pending before reading again.
    std::function<void()> RunRefresh;

    QToolButton* button(TNavigateBtn which) const;
    void BtnClick(TNavigateBtn which);

signals:
    void clicked(TZNavegador::TNavigateBtn which);

private:
    void updateButtons();
    void followButtons();
    bool confirmDelete();

    QPointer<dataset::DataSource> source_;
    QList<QToolButton*> buttons_;
    QList<QKeySequence> keys_;
    QList<QShortcut*> shortcuts_;
    TButtonSet visible_;
    bool flat_ = false;
    QStringList hints_;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TZNavegador::TButtonSet)
