// The page setup dialog of the preview.
#include "platform/report/PageSetupDialog.h"

#include "platform/report/PageRoom.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>

namespace report {
namespace {

// Lets the clerk edit a copy of a report's page settings and closes with OK only on a page that
// holds the report's layout. The constructor copies report.page into opened_ and fills the widgets
// from it. pageSettings() reads the widgets back and returns the value from opened_ where a widget
// still shows it, so that rounding for display does not alter the report. accept() puts that
// result through pageRoom() before the dialog may close.
const struct {
    const char* name;
    QSizeF sizeMm;
} papers[] = {
    {"Carta", {215.9, 279.4}},
    {"Oficio", {215.9, 330.2}},
    {"Legal", {215.9, 355.6}},
    {"A4", {210, 297}},
    {"A5", {148, 210}},
};

// Half of the one decimal that paperCaption() shows: a page 215.94 mm wide still counts as 215.9,
// one 215.96 mm wide does not.
constexpr qreal sameSizeMm = 0.05;

bool sameSize(const QSizeF& a, const QSizeF& b)
{
    return qAbs(a.width() - b.width()) < sameSizeMm && qAbs(a.height() - b.height()) < sameSizeMm;
}

QString paperCaption(const QString& name, const QSizeF& sizeMm)
{
    const QLocale locale;
    return QStringLiteral("%1 (%2 × %3 mm)").arg(name, locale.toString(sizeMm.width(), 'f', 1), locale.toString(sizeMm.height(), 'f', 1));
}

} // namespace

PageSetupDialog::PageSetupDialog(const ReportDefinition& report, QWidget* parent)
    : QDialog(parent), report_(report), opened_(report.page)
{
    const PageSettings& page = opened_;
    setWindowTitle(QStringLiteral("Configurar página"));
    setObjectName(QStringLiteral("ConfigurarPagina"));

    paper_ = new QComboBox(this);
    paper_->setObjectName(QStringLiteral("Papel"));
    int current = -1;
    for (const auto& paper : papers) {
        // count() before addItem() is the index this paper is about to get.
        if (sameSize(paper.sizeMm, page.sizeMm))
            current = paper_->count();
        // The size travels as the item's data, which pageSettings() reads back; the caption is
        // rounded and only for the eye.
        paper_->addItem(paperCaption(QString::fromUtf8(paper.name), paper.sizeMm), paper.sizeMm);
    }
    if (current < 0) {
        current = paper_->count();
        paper_->addItem(paperCaption(QStringLiteral("Del reporte"), page.sizeMm), page.sizeMm);
    }
    paper_->setCurrentIndex(current);
    // Lets pageSettings() recognise the paper it opened on and return the report's own size, say
    // 210.02 mm, instead of the list's 210.
    openedPaper_ = current;

    // Both buttons have the dialog as parent, which makes them exclude each other, so checking one
    // is enough.
    portrait_ = new QRadioButton(QStringLiteral("Vertical"), this);
    landscape_ = new QRadioButton(QStringLiteral("Horizontal"), this);
    (page.landscape ? landscape_ : portrait_)->setChecked(true);
    auto* orientation = new QHBoxLayout;
    orientation->addWidget(portrait_);
    orientation->addWidget(landscape_);

    top_ = marginBox(page.marginsMm.top());
    bottom_ = marginBox(page.marginsMm.bottom());
    left_ = marginBox(page.marginsMm.left());
    right_ = marginBox(page.marginsMm.right());
    top_->setObjectName(QStringLiteral("MargenSuperior"));
    bottom_->setObjectName(QStringLiteral("MargenInferior"));
    left_->setObjectName(QStringLiteral("MargenIzquierdo"));
    right_->setObjectName(QStringLiteral("MargenDerecho"));
    auto* marginsBox = new QGroupBox(QStringLiteral("Márgenes (mm)"), this);
    auto* margins = new QFormLayout(marginsBox);
    margins->addRow(QStringLiteral("Superior:"), top_);
    margins->addRow(QStringLiteral("Inferior:"), bottom_);
    margins->addRow(QStringLiteral("Izquierdo:"), left_);
    margins->addRow(QStringLiteral("Derecho:"), right_);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Papel:"), paper_);
    form->addRow(QStringLiteral("Orientación:"), orientation);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Aceptar"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
    connect(buttons, &QDialogButtonBox::accepted, this, &PageSetupDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(marginsBox);
    layout->addWidget(buttons);
}

QDoubleSpinBox* PageSetupDialog::marginBox(qreal value)
{
    auto* box = new QDoubleSpinBox(this);
    // Decimals and range come before the value, because setValue() rounds and clamps to those in
    // force: 12.34 shows as 12.3.
    box->setDecimals(1);
    box->setRange(0, 100);
    box->setSingleStep(1);
    box->setValue(value);
    return box;
}

// A value the clerk left alone gives back the report's own, to the last
// decimal the box does not show.
PageSettings PageSetupDialog::pageSettings() const
{
    const auto kept = [](const QDoubleSpinBox* box, qreal opened) {
        // The tolerance is half a step of the last shown decimal, 0.05 here, plus 1e-9 for
        // floating-point error. Opened at 12.34 the box shows 12.3, which is 0.04 away, so 12.34
        // comes back; 12.5 is 0.16 away and is taken from the box.
        return qAbs(box->value() - opened) <= 0.5 * std::pow(10.0, -box->decimals()) + 1e-9 ? opened : box->value();
    };
    const QMarginsF& opened = opened_.marginsMm;
    const QSizeF size = paper_->currentIndex() == openedPaper_ ? opened_.sizeMm : paper_->currentData().toSizeF();
    return {size, landscape_->isChecked(),
            {kept(left_, opened.left()), kept(top_, opened.top()), kept(right_, opened.right()), kept(bottom_, opened.bottom())}};
}

void PageSetupDialog::accept()
{
    const PageRoom room = pageRoom(report_, pageSettings());
    // Returning without QDialog::accept() keeps the dialog open with the clerk's values still in
    // it.
    if (!room.holds()) {
        QMessageBox::warning(this, windowTitle(), pageRoomRefusal(room));
        return;
    }
    QDialog::accept();
}

} // namespace report
