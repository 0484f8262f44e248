#pragma once
// TZsCmbCodigo: a combo box that keeps, beside the items it shows, one code
// per item; the selected code is the code at the item index.

#include <QComboBox>
#include <QStringList>

class TZsCmbCodigo : public QComboBox {
    Q_OBJECT

public:
    explicit TZsCmbCodigo(QWidget* parent = nullptr);

    QStringList Codigos;

    QStringList Items() const;
    void SetItems(const QStringList& items);   // keeps Codigos as they are

    // The code of the selected item; empty when none is selected or the
    // code list is shorter than the items.
    QString Codigo() const;
    // Selects the item whose code is code; false when there is none.
    bool SetCodigo(const QString& code);
};
