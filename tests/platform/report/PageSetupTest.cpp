// The preview's page setup: the dialog gives back the report's own page but
// for what the clerk changes, and margins the printer cannot print are
// widened to its border, each on its own.
#include "platform/report/PageSetupDialog.h"
#include "platform/report/ReportPrinting.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QRadioButton>
#include <gtest/gtest.h>

using namespace report;

TEST(PageSetup, MarginsNarrowerThanThePrintersBorderAreWidenedToItEachOnItsOwn)
{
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
    const PageSettings letter{{215.9, 279.4}, false, {12.7, 10.05, 8.5, 10}};
    {
        PageSetupDialog dialog(letter);
        const PageSettings same = dialog.pageSettings();
        EXPECT_EQ(same.sizeMm, letter.sizeMm);
        EXPECT_EQ(same.landscape, letter.landscape);
        EXPECT_EQ(same.marginsMm, letter.marginsMm) << "a margin finer than the box shows is kept as it is";
    }
    {
        PageSetupDialog dialog(letter);
        for (QRadioButton* button : dialog.findChildren<QRadioButton*>())
            if (button->text() == u"Horizontal")
                button->setChecked(true);
        dialog.findChild<QDoubleSpinBox*>(QStringLiteral("MargenSuperior"))->setValue(15);
        const PageSettings turned = dialog.pageSettings();
        EXPECT_TRUE(turned.landscape);
        EXPECT_EQ(turned.sizeMm, letter.sizeMm);
        EXPECT_EQ(turned.marginsMm, QMarginsF(12.7, 15, 8.5, 10)) << "only the top margin changed";
    }
    {
        const PageSettings own{{200, 250}, false, {10, 10, 10, 10}};
        PageSetupDialog dialog(own);
        auto* paper = dialog.findChild<QComboBox*>(QStringLiteral("Papel"));
        ASSERT_NE(paper, nullptr);
        EXPECT_TRUE(paper->currentText().startsWith(QStringLiteral("Del reporte"))) << paper->currentText().toStdString();
        EXPECT_EQ(dialog.pageSettings().sizeMm, own.sizeMm);
        paper->setCurrentIndex(paper->findText(QStringLiteral("A4"), Qt::MatchStartsWith));
        EXPECT_EQ(dialog.pageSettings().sizeMm, QSizeF(210, 297));
    }
}
