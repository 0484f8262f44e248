// Loading Qt's translations and the messages' locale.
#include "platform/rtl/SpanishTexts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <clocale>
#include <cstring>

namespace rtl {

namespace {

bool processLocaleIsPlain()
{
    const char* messages = std::setlocale(LC_MESSAGES, nullptr);
    return !messages || !std::strcmp(messages, "C") || !std::strcmp(messages, "POSIX")
        || !std::strncmp(messages, "C.", 2);
}

void useSpanishMessages()
{
    for (const char* name : {"es_CO.UTF-8", "es_CO.utf8", "es_ES.UTF-8", "es_ES.utf8"})
        if (std::setlocale(LC_MESSAGES, name))
            return;
}

// Spanish for the few texts of Qt that Debian's catalogue leaves in English,
// asked after the catalogue (translators installed later are asked first).
class CatalogueGaps : public QTranslator {
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        static const struct {
            const char* context;
            const char* source;
            const char* spanish;
        } gaps[] = {
            {"QCommandLineParser", "Displays help on commandline options.", "Muestra esta ayuda."},
            {"QCommandLineParser", "Displays help including Qt specific options.",
             "Muestra esta ayuda con las opciones propias de Qt."},
        };
        for (const auto& gap : gaps)
            if (!std::strcmp(context, gap.context) && !std::strcmp(source, gap.source))
                return QString::fromUtf8(gap.spanish);
        return {};
    }
};

} // namespace

void useSpanishTexts()
{
    if (processLocaleIsPlain())
        useSpanishMessages();
    // Owned by the application, which keeps them installed for the process.
    auto* catalogue = new QTranslator(QCoreApplication::instance());
    if (!catalogue->load(QLocale(), QStringLiteral("qt"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete catalogue;
        return;
    }
    if (catalogue->language().startsWith(QLatin1String("es")))
        QCoreApplication::installTranslator(new CatalogueGaps(QCoreApplication::instance()));
    QCoreApplication::installTranslator(catalogue);
}

} // namespace rtl
