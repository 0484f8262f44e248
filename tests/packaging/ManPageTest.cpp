// The manual pages as groff lays them out for terminals of many widths: no
// word is hyphenated at a line's end and no literal name (an option, a
// variable, a file, the demo password) is broken or has its hyphens turned
// into other characters, so that what the reader copies is what the program
// takes.
#include "tests/support/ToolOutput.h"

#include <QDir>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

using testing_support::toolOutput;

// The page as a terminal of the given width shows it, without bold or underlining.
QString rendered(const QString& page, int width)
{
    return QString::fromUtf8(toolOutput(QStringLiteral("groff"),
                                        {"-k", "-man", "-Tutf8", QStringLiteral("-rLL=%1n").arg(width), "-P-cbou",
                                         QDir(QStringLiteral(MAN_PAGES)).filePath(page)}));
}

struct PageNames {
    const char* page;
    std::vector<const char*> literals;
};

const PageNames kPages[] = {
    {"zelvar-host.1", {"zelvar-host", "zelvar-db", "ZELVAR_PASSWORD", "ZELVAR_LIBDIR", "ZELVAR_DEMO_DB",
                       "ZELVAR_PG_STATEMENT_TIMEOUT", "ZELVAR_PG_TRUST_SERVER", "--print-session", "--client-version",
                       "--screenshot", "~/.local/share/zelvar/demo.sqlite"}},
    {"zelvar-db.1", {"zelvar-db", "zelvar-host", "zelvar-demo", "ZELVAR_PASSWORD", "--movements"}},
};

TEST(ManPageTest, NothingIsHyphenatedAndLiteralNamesStayWhole)
{
    for (const PageNames& page : kPages) {
        for (int width = 30; width <= 120; width += 7) {
            const QString text = rendered(QString::fromLatin1(page.page), width);
            ASSERT_FALSE(text.isEmpty()) << page.page;
            SCOPED_TRACE(std::string(page.page) + " at " + std::to_string(width) + " columns");
            static const QRegularExpression brokenWord(QStringLiteral("\\w[\\x{2010}\\x{2212}-]$"));
            for (const QString& line : text.split('\n'))
                EXPECT_FALSE(brokenWord.match(line).hasMatch()) << "a line ends in a hyphen: " << line.toStdString();
            for (const char* literal : page.literals)
                EXPECT_TRUE(text.contains(QString::fromUtf8(literal))) << literal << " is not written as it is typed";
        }
    }
}

} // namespace
