// On a machine without a locale of its own the texts that are not the suite's
// are Spanish too: Qt's (buttons, the edit menu, the file and print dialogs,
// the command line's help, including the two Debian's catalogue lacks) and
// the system's messages, where a Spanish locale is installed.
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/SpanishTexts.h"

#include <QCoreApplication>
#include <QLocale>
#include <cerrno>
#include <clocale>
#include <cstring>
#include <gtest/gtest.h>

namespace {

void startOnAPlainLocale()
{
    std::setlocale(LC_ALL, "C");
    QLocale::setDefault(QLocale::c());
    rtl::useSpanishFormatsByDefault();
    rtl::useSpanishTexts();
}

TEST(SpanishTextsTest, QtsTextsAreSpanishOnAPlainLocale)
{
    startOnAPlainLocale();

    const struct {
        const char* context;
        const char* english;
        const char* spanish;
    } texts[] = {
        {"QPlatformTheme", "Cancel", "Cancelar"},
        {"QPlatformTheme", "&Yes", "&Sí"},
        {"QWidgetTextControl", "&Paste", "&Pegar"},
        {"QFileDialog", "Look in:", "Ver en:"},
        {"QPrintDialog", "&Options >>", "&Opciones >>"},
        {"QCommandLineParser", "Displays help on commandline options.", "Muestra esta ayuda."},
        {"QCommandLineParser", "Displays help including Qt specific options.",
         "Muestra esta ayuda con las opciones propias de Qt."},
    };
    for (const auto& text : texts)
        EXPECT_EQ(QCoreApplication::translate(text.context, text.english), QString::fromUtf8(text.spanish))
            << text.context << ": " << text.english;
}

TEST(SpanishTextsTest, TheSystemsMessagesAreSpanishOnAPlainLocaleWhereASpanishLocaleIsInstalled)
{
    startOnAPlainLocale();
    const char* messages = std::setlocale(LC_MESSAGES, nullptr);
    if (!messages || std::strncmp(messages, "es_", 3) != 0)
        GTEST_SKIP() << "no Spanish locale on this machine: the system's messages stay in English";
    EXPECT_STREQ(std::strerror(ENOENT), "No existe el fichero o el directorio");
}

} // namespace
