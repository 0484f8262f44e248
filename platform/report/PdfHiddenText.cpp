// Invisible text for the characters a PDF's pages drew as outlines.
#include "platform/report/PdfHiddenText.h"

#include <QRegularExpression>
#include <algorithm>
#include <set>

namespace report {
namespace {

constexpr int codesPerFont = 255;   // single-byte codes 1..255
// Half an em, which readers that guess a Type 3 font's size from the
// widths of its glyphs take for an ordinary letter: the hidden text then
// reads as the size of the text around it. Tz stretches it to the run.
constexpr int glyphWidth = 500;
// Readers take a ToUnicode target of a few hundred hexadecimal digits at
// most (poppler 256 with the brackets): a longer cluster is set as
// several codes side by side.
constexpr qsizetype longestTarget = 60;

QByteArray number(qreal value)
{
    return QByteArray::number(value, 'f', 3);
}

QByteArray reference(qint64 object)
{
    return QByteArray::number(object) + " 0 R";
}

QByteArray stream(const QByteArray& content)
{
    return "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "\nendstream\n";
}

QByteArray fontName(int font)
{
    return "/ZOT" + QByteArray::number(font);
}

QByteArray utf16Hex(const QString& text)
{
    QByteArray bytes;
    for (const QChar c : text) {
        bytes.append(char(c.unicode() >> 8));
        bytes.append(char(c.unicode() & 0xFF));
    }
    return '<' + bytes.toHex().toUpper() + '>';
}

QByteArray codeHex(int code)
{
    return '<' + QByteArray::number(code % codesPerFont + 1, 16).rightJustified(2, '0').toUpper() + '>';
}

// The pieces of a cluster no longer than a ToUnicode target, cut between characters.
std::vector<QString> pieces(const QString& text)
{
    std::vector<QString> result;
    for (qsizetype from = 0; from < text.size();) {
        qsizetype to = std::min(text.size(), from + longestTarget);
        if (to < text.size() && text[to].isLowSurrogate())
            --to;
        result.push_back(text.mid(from, to - from));
        from = to;
    }
    return result;
}

QByteArray toUnicode(const std::vector<QString>& texts, int font)
{
    QByteArray map = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                     "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                     "/CMapName /ZelvaR-Outlined-UCS def\n/CMapType 2 def\n"
                     "1 begincodespacerange\n<01> <FF>\nendcodespacerange\n";
    const int first = font * codesPerFont;
    const int last = std::min<int>(int(texts.size()), first + codesPerFont);
    for (int block = first; block < last; block += 100) {   // at most 100 entries a block
        const int end = std::min(last, block + 100);
        map += QByteArray::number(end - block) + " beginbfchar\n";
        for (int code = block; code < end; ++code)
            map += codeHex(code) + ' ' + utf16Hex(texts[size_t(code)]) + '\n';
        map += "endbfchar\n";
    }
    return map + "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend";
}

QByteArray type3Font(int codes, qint64 glyph, qint64 map, qint64 descriptor)
{
    QByteArray procs, names, widths;
    for (int code = 1; code <= codes; ++code) {
        procs += "/g" + QByteArray::number(code) + ' ' + reference(glyph) + ' ';
        names += "/g" + QByteArray::number(code) + ' ';
        widths += QByteArray::number(glyphWidth) + ' ';
    }
    return "<<\n/Type /Font\n/Subtype /Type3\n/FontBBox [0 -200 1000 800]\n/FontMatrix [0.001 0 0 0.001 0 0]\n"
           "/CharProcs << " + procs + ">>\n/Encoding << /Type /Encoding /Differences [1 " + names + "] >>\n"
           "/FirstChar 1\n/LastChar " + QByteArray::number(codes) + "\n/Widths [" + widths + "]\n"
           "/Resources << >>\n/ToUnicode " + reference(map) + "\n/FontDescriptor " + reference(descriptor) + "\n>>\n";
}

qreal pageHeight(const QByteArray& page)
{
    static const QRegularExpression mediaBox(QStringLiteral("/MediaBox\\s*\\[\\s*\\S+\\s+\\S+\\s+\\S+\\s+(\\S+)\\s*\\]"));
    return mediaBox.match(QString::fromLatin1(page)).captured(1).toDouble();
}

} // namespace

int PdfHiddenText::codeFor(const QString& text)
{
    const auto known = codes_.constFind(text);
    if (known != codes_.constEnd())
        return *known;
    texts_.push_back(text);
    return codes_[text] = int(texts_.size() - 1);
}

void PdfHiddenText::addPage(const std::vector<OutlinedText>& runs, qreal pointsPerDot)
{
    std::vector<Placed>& page = pages_.emplace_back();
    for (const OutlinedText& run : runs) {
        const std::vector<QString> parts = pieces(run.text);
        // A glyph of no advance (a font's overhanging symbol) still needs
        // room for a reader to put it in its place: a tenth of an em, ending
        // where the next letter begins.
        const qreal least = run.emDots * pointsPerDot / 10;
        const qreal runWidth = std::max(run.width * pointsPerDot, least);
        qreal x = (run.baseline.x() + run.width) * pointsPerDot - runWidth;
        for (const QString& part : parts) {
            const qreal width = runWidth * qreal(part.size()) / qreal(run.text.size());
            page.push_back({codeFor(part), x, run.baseline.y() * pointsPerDot, width, run.emDots * pointsPerDot});
            x += width;
        }
    }
}

bool PdfHiddenText::isEmpty() const
{
    return texts_.empty();
}

std::vector<PdfObject> PdfHiddenText::objects(const PdfObjectScanner& written, qint64 firstFree) const
{
    std::vector<PdfObject> objects;
    if (isEmpty())
        return objects;
    const qint64 glyph = firstFree++;
    objects.push_back({glyph, stream(QByteArray::number(glyphWidth) + " 0 d0")});
    // The writer's content leaves its own scale and flip in force: it runs
    // inside a saved state, and the hidden text after it on the page's own.
    const qint64 saveState = firstFree++;
    objects.push_back({saveState, stream("q")});
    const qint64 descriptor = firstFree++;
    objects.push_back({descriptor, "<<\n/Type /FontDescriptor\n/FontName /ZelvaROutlined\n/Flags 4\n/FontBBox [0 -200 1000 800]\n"
                                   "/ItalicAngle 0\n/Ascent 905\n/Descent -212\n/CapHeight 700\n/StemV 80\n>>\n"});
    const int fonts = int((texts_.size() + codesPerFont - 1) / codesPerFont);
    QByteArray fontEntries;
    for (int font = 0; font < fonts; ++font) {
        const qint64 dictionary = firstFree++;
        const qint64 map = firstFree++;
        const int codes = std::min<int>(codesPerFont, int(texts_.size()) - font * codesPerFont);
        objects.push_back({dictionary, type3Font(codes, glyph, map, descriptor)});
        objects.push_back({map, stream(toUnicode(texts_, font))});
        fontEntries += '\n' + fontName(font) + ' ' + reference(dictionary);
    }

    static const QRegularExpression contents(QStringLiteral("/Contents\\s+(\\d+)\\s+0\\s+R"));
    static const QRegularExpression resources(QStringLiteral("/Resources\\s+(\\d+)\\s+0\\s+R"));
    static const QRegularExpression fontDictionary(QStringLiteral("/Font\\s*<<"));
    const std::vector<PdfObject> pages = written.pages();
    std::set<qint64> fontedResources;
    for (size_t i = 0; i < pages_.size() && i < pages.size(); ++i) {
        if (pages_[i].empty())
            continue;
        const QString page = QString::fromLatin1(pages[i].body);
        const QRegularExpressionMatch content = contents.match(page);
        const PdfObject* resource = written.object(resources.match(page).captured(1).toLongLong());
        const qreal height = pageHeight(pages[i].body);
        if (!content.hasMatch() || !resource || height <= 0)
            continue;
        QString fonted = QString::fromLatin1(resource->body);
        if (fonted.contains(fontDictionary))
            fonted.replace(fontDictionary, QLatin1String("/Font <<" + fontEntries));
        else
            fonted.insert(fonted.indexOf(QLatin1String("<<")) + 2, QLatin1String("\n/Font <<" + fontEntries + "\n>>"));

        QByteArray text = "Q\nBT\n3 Tr\n";
        for (const Placed& run : pages_[i]) {
            if (run.em <= 0)
                continue;
            text += fontName(run.code / codesPerFont) + ' ' + number(run.em) + " Tf\n" + number(100 * run.width / (run.em * glyphWidth / 1000)) +
                    " Tz\n1 0 0 1 " + number(run.x) + ' ' + number(height - run.baseline) + " Tm\n" + codeHex(run.code) + " Tj\n";
        }
        text += "ET";
        const qint64 added = firstFree++;
        objects.push_back({added, stream(text)});
        objects.push_back({pages[i].number,
                           QString(page).replace(content.capturedStart(), content.capturedLength(),
                                                 QStringLiteral("/Contents [%1 %2 0 R %3]")
                                                     .arg(QString::fromLatin1(reference(saveState)), content.captured(1),
                                                          QString::fromLatin1(reference(added))))
                               .toLatin1()});
        if (fontedResources.insert(resource->number).second)   // a dictionary shared with a page before has them
            objects.push_back({resource->number, fonted.toLatin1()});
    }
    return objects;
}

} // namespace report
