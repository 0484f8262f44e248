#pragma once
// TZInfoAyuda: information on labels that name a related program. Each wired
// label, on a mouse-down, shows the program's entry and the current values
// of its keys (fields of the label's focus control's record), and offers to
// open the program through the host when the host can.

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <functional>

class QLabel;

class TZInfoAyuda : public QObject {
    Q_OBJECT

public:
    struct Key {
        QString variable;   // the related program's name for the value
        QString field;      // the field that supplies it
    };

    explicit TZInfoAyuda(QObject* owner = nullptr);

    void CrearLlavesInformacion(const QString& variable, const QString& field, QLabel* label);
    void AsignarEventosMouseDown(const QList<QLabel*>& labels, const QVariantList& entries);

    // The current values of a label's keys, "variable=value" each.
    QStringList keyValues(QLabel* label) const;
    QString entryOf(QLabel* label) const;

    // Set by a host that can open a program from its entry and key values.
    static std::function<void(const QString& entry, const QStringList& keys)> hostOpener;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void show(QLabel* label);

    QHash<QLabel*, QList<Key>> keys_;
    QHash<QLabel*, QString> entries_;
    QList<QPointer<QLabel>> wired_;
};
