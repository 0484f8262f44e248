/*
 * Reads PDFs through command line tools and parses what they print: the words and their boxes from
 * pdftotext's XML, the page count from pdfinfo's text. Both go through toolOutput, so a failing
 * tool fails the test and leaves no words, or a count of -1.
 */
#include "tests/support/PdfWords.h"

#include "tests/support/ToolOutput.h"

#include <QRegularExpression>
#include <QXmlStreamReader>

namespace testing_support {

std::vector<PdfWord> pdfWords(const QString& path, int page)
{
    const QString number = QString::number(page);
    QXmlStreamReader xml(toolOutput(QStringLiteral("pdftotext"),
                                    {QStringLiteral("-bbox"), QStringLiteral("-f"), number, QStringLiteral("-l"), number,
                                     path, QStringLiteral("-")}));
    constexpr qreal mmPerPoint = 25.4 / 72;
    std::vector<PdfWord> words;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement() || xml.name() != QStringLiteral("word"))
            continue;
        // The attributes are in points, 72 to the inch: 144 becomes 50.8 mm.
        const auto at = [&xml](const char* name) { return xml.attributes().value(QLatin1String(name)).toDouble() * mmPerPoint; };
        const QRectF box(QPointF(at("xMin"), at("yMin")), QPointF(at("xMax"), at("yMax")));
        // readElementText moves the reader on to the end tag, so the box has to be read before it.
        words.push_back({xml.readElementText(), box});
    }
    return words;
}

int pdfPageCount(const QString& path)
{
    const QString info = QString::fromUtf8(toolOutput(QStringLiteral("pdfinfo"), {path}));
    const QRegularExpressionMatch pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    return pages.hasMatch() ? pages.captured(1).toInt() : -1;
}

} // namespace testing_support
