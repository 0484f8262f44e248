// The preview's page setup: the dialog gives back the report's own page but
// for what the clerk changes, refuses a page that does not hold the report,
// and margins the printer cannot print are widened to its border, each on
// its own.
#include "PrintQueueSteps.h"

#include "platform/report/PageSetupDialog.h"
#include "platform/report/ReportPrinting.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

using namespace report;

namespace {

// A report without bands, enough where only the page matters; a test of what fits must add its own
// bands.
ReportDefinition reportOn(const PageSettings& page)
{
    return {QStringLiteral("Movimientos"), page, {}};
}

void choosePaper(PageSetupDialog& dialog, const QString& name, bool landscape)
{
    auto* paper = dialog.findChild<QComboBox*>(QStringLiteral("Papel"));
    // A failed ASSERT here leaves only this helper, not the test that called it.
    ASSERT_NE(paper, nullptr);
    // The entry is found by how its text begins; a name that matches none gives index -1, which
    // leaves the box with no selection.
    paper->setCurrentIndex(paper->findText(name, Qt::MatchStartsWith));
    for (QRadioButton* button : dialog.findChildren<QRadioButton*>())
        if (button->text() == (landscape ? u"Horizontal" : u"Vertical"))
            button->setChecked(true);
}

} // namespace

TEST(PageSetup, MarginsNarrowerThanThePrintersBorderAreWidenedToItEachOnItsOwn)
{
    // Margins and borders run left, top, right, bottom, and on each side the larger value wins: in
    // the third row 2 against 4.2 gives 4.2, while 10 against 5 stays 10.
    const struct {
        QMarginsF margins;
        QMarginsF border;
        QMarginsF printable;
    } cases[] = {
        {{10, 10, 10, 10}, {0, 0, 0, 0}, {10, 10, 10, 10}},
        {{10, 10, 10, 10}, {4.2, 4.2, 4.2, 4.2}, {10, 10, 10, 10}},
        {{2, 10, 3, 0.8}, {4.2, 5, 4.2, 12.7}, {4.2, 10, 4.2, 12.7}},
        {{0, 0, 0, 0}, {6.35, 3.2, 6.35, 3.2}, {6.35, 3.2, 6.35, 3.2}},
    };
    for (const auto& c : cases) {
        const PageSettings page{{210, 297}, true, c.margins};
        const PageSettings printable = withinPrintableArea(page, c.border);
        EXPECT_EQ(printable.marginsMm, c.printable);
        EXPECT_EQ(printable.sizeMm, page.sizeMm) << "the paper as it was";
        EXPECT_TRUE(printable.landscape);
    }
}

TEST(PageSetup, TheDialogGivesBackThePageButForWhatTheClerkChanges)
{
    // The top margin of 10.05 is the one that would come back changed if the dialog returned the
    // rounded figure on show.
    const PageSettings letter{{215.9, 279.4}, false, {12.7, 10.05, 8.5, 10}};
    {
        const ReportDefinition report = reportOn(letter);
        PageSetupDialog dialog(report);
        const PageSettings same = dialog.pageSettings();
        EXPECT_EQ(same.sizeMm, letter.sizeMm);
        EXPECT_EQ(same.landscape, letter.landscape);
        EXPECT_EQ(same.marginsMm, letter.marginsMm) << "a margin finer than the box shows is kept as it is";
    }
    {
        const ReportDefinition report = reportOn(letter);
        PageSetupDialog dialog(report);
        for (QRadioButton* button : dialog.findChildren<QRadioButton*>())
            if (button->text() == u"Horizontal")
                button->setChecked(true);
        dialog.findChild<QDoubleSpinBox*>(QStringLiteral("MargenSuperior"))->setValue(15);
        const PageSettings turned = dialog.pageSettings();
        EXPECT_TRUE(turned.landscape);
        // Landscape is carried by the flag alone: width and height are not swapped.
        EXPECT_EQ(turned.sizeMm, letter.sizeMm);
        EXPECT_EQ(turned.marginsMm, QMarginsF(12.7, 15, 8.5, 10)) << "only the top margin changed";
    }
    {
        // A size of 200 by 250 mm stands under an entry that begins with "Del reporte" and comes
        // back untouched until another paper is picked.
        const PageSettings own{{200, 250}, false, {10, 10, 10, 10}};
        const ReportDefinition report = reportOn(own);
        PageSetupDialog dialog(report);
        auto* paper = dialog.findChild<QComboBox*>(QStringLiteral("Papel"));
        ASSERT_NE(paper, nullptr);
        EXPECT_TRUE(paper->currentText().startsWith(QStringLiteral("Del reporte"))) << paper->currentText().toStdString();
        EXPECT_EQ(dialog.pageSettings().sizeMm, own.sizeMm);
        paper->setCurrentIndex(paper->findText(QStringLiteral("A4"), Qt::MatchStartsWith));
        EXPECT_EQ(dialog.pageSettings().sizeMm, QSizeF(210, 297));
    }
}

// A5 upright is narrower than the movement block: the values of its right
// side would run off the paper. Aceptar says so and the dialog stays open on
// what the clerk chose; A5 lying down holds the block and is taken.
TEST(PageSetup, APageThatDoesNotHoldTheReportIsRefusedWithAWordAndTheDialogStaysOpen)
{
    ReportDefinition report = reportOn({{215.9, 279.4}, false, {10, 10, 10, 10}});
    report.bands.push_back({BandKind::PageHeader, QStringLiteral("Cabecera"), 25, false, {}, {}, {}});
    report.bands.push_back({BandKind::MasterData, QStringLiteral("Movimiento"), 44, false, {}, {}, {}});
    // The text ends at 176 + 19.9 = 195.9 mm. Past a left margin of 10, A5 upright leaves 148 - 10
    // = 138 mm and A5 lying 210 - 10 = 200 mm, so only the second holds it. The right margin may
    // be run into: taking it off too would leave 190 mm and refuse both.
    report.bands.back().objects.push_back({ObjectKind::Text, {176, 6, 19.9, 4}, QStringLiteral("[VAL_TRAN]")});
    PageSetupDialog dialog(report);
    dialog.show();
    QStringList warnings;
    // Set up before the first click, since the warning must be answered once it comes up. The text
    // is copied out before the box is closed, and the list is declared first so that it outlives
    // the lambda that refers to it.
    print_steps::DialogAnswer<QMessageBox> answer([&warnings](QMessageBox& box) {
        warnings << box.text();
        box.accept();
    });
    QPushButton* ok = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);

    choosePaper(dialog, QStringLiteral("A5"), false);
    ok->click();
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings.front().contains(QStringLiteral("no cabe"))) << warnings.front().toStdString();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.pageSettings().sizeMm, QSizeF(148, 210)) << "the clerk's choice is still shown";

    choosePaper(dialog, QStringLiteral("A5"), true);
    ok->click();
    // The list still holds the first refusal, so a count of 1 means the second click warned of
    // nothing.
    EXPECT_EQ(warnings.size(), 1);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(dialog.pageSettings().landscape);
}
