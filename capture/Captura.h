#pragma once
// TCaptura: the one pick-list dialog shared by every picker of the screen.

#include <QDialog>

class TCaptura : public QDialog {
    Q_OBJECT

public:
    explicit TCaptura(QWidget* parent = nullptr);
    ~TCaptura() override;
};
