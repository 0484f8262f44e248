// The PDF export read back with pdftotext: texts stay text, accents intact;
// its document information, and its fonts embedded and named as subsets.
#include "ExportCheck.h"
#include "SampleReport.h"
#include "tests/support/ToolOutput.h"

#include "platform/report/PdfExporter.h"
#include "platform/report/PdfSubsetFonts.h"
#include "platform/report/ReportExport.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace report;
using namespace report::testing;

namespace {

// The report of sample written to path.
void writeSample(SampleReport& sample, const QString& path)
{
    PdfExporter exporter(path);
    ASSERT_TRUE(exportReport(sample.report, exporter));
}

// pdffonts' lines of the fonts, after its two title lines.
QStringList fontLines(const QString& path)
{
    QStringList lines = QString::fromUtf8(testing_support::toolOutput(QStringLiteral("pdffonts"), {path})).split('\n').mid(2);
    lines.removeAll(QString());
    return lines;
}

// The name of each font, by its name without the subset tag.
QMap<QString, QString> fontNames(const QString& path)
{
    QMap<QString, QString> names;
    for (const QString& line : fontLines(path)) {
        const QString name = line.section(' ', 0, 0);
        names.insert(name.mid(name.indexOf('+') + 1), name);
    }
    return names;
}

// Every entry of the last xref section (the update's) points at the header
// of its object; a reader would rebuild a broken table without a word.
void expectTheUpdatesXrefPointsAtItsObjects(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray pdf = file.readAll();
    const qsizetype xrefAt = pdf.lastIndexOf("startxref\n");
    const qsizetype xref = pdf.mid(xrefAt + 10).split('\n').value(0).toLongLong();
    ASSERT_TRUE(pdf.mid(xref).startsWith("xref\n")) << "startxref " << xref;
    const QList<QByteArray> lines = pdf.mid(xref, pdf.indexOf("trailer", xref) - xref).split('\n');
    qint64 number = -1;
    int entries = 0;
    for (const QByteArray& line : lines.mid(1)) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() == 2) {   // a subsection: first number and count
            number = fields[0].toLongLong();
        } else if (line.size() == 19 && line.endsWith(" n ")) {
            EXPECT_TRUE(pdf.mid(fields[0].toLongLong()).startsWith(QByteArray::number(number) + " 0 obj\n"))
                << "object " << number << " at " << fields[0].toStdString();
            ++number;
            ++entries;
        }
    }
    EXPECT_GE(entries, 7) << "the information and the three objects of each of two fonts";
}

} // namespace

TEST(PdfExporter, WritesSearchableTextWithAccentsOnEveryPage)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("movimientos.pdf"));
    SampleReport sample(7);
    PdfExporter exporter(path);
    ASSERT_TRUE(exportReport(sample.report, exporter));

    const QString text = QString::fromUtf8(testing_support::toolOutput(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")}));
    for (const QString& expected : expectedTexts())
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Página: 2 de 2")));
    const QString info = QString::fromUtf8(testing_support::toolOutput(QStringLiteral("pdfinfo"), {path}));
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\b"))));
    EXPECT_TRUE(info.contains(QStringLiteral("612 x 792 pts"))) << info.toStdString();   // US Letter
}

TEST(PdfExporter, CarriesTheReportsTitleAuthorAndSubjectAndEmbedsItsFonts)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("movimientos.pdf"));
    SampleReport sample(7);
    sample.report.setDocumentInfo([] {
        return DocumentInfo{QStringLiteral("Movimiento Detallado Contable - Compañía Ñandú"), QStringLiteral("JOSÉ"),
                            QStringLiteral("Movimientos de la empresa 3")};
    });
    PdfExporter exporter(path);
    ASSERT_TRUE(exportReport(sample.report, exporter));

    const QString info = QString::fromUtf8(testing_support::toolOutput(QStringLiteral("pdfinfo"), {path}));
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Title:\\s+Movimiento Detallado Contable - Compañía Ñandú\\n")))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Author:\\s+JOSÉ\\n")))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Subject:\\s+Movimientos de la empresa 3\\n"))));
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Producer:\\s+ZelvaR \\(Qt [0-9.]+\\)\\n")))) << info.toStdString();
    const QRegularExpressionMatch created = QRegularExpression(QStringLiteral("CreationDate:\\s+([^\\n]+)")).match(info);
    ASSERT_TRUE(created.hasMatch()) << info.toStdString();
    EXPECT_TRUE(created.captured(1).contains(QString::number(QDate::currentDate().year()))) << created.captured(1).toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\b")))) << "the pages still read after the update";
    expectTheUpdatesXrefPointsAtItsObjects(path);
    const QString text = QString::fromUtf8(testing_support::toolOutput(QStringLiteral("pdftotext"), {path, QStringLiteral("-")}));
    EXPECT_TRUE(text.contains(QStringLiteral("Página: 2 de 2")));

    // Every font embedded, only the glyphs used, and named as a subset: the
    // whole of a font is hundreds of kilobytes, the file a few dozen.
    const QStringList fonts = fontLines(path);
    ASSERT_GE(fonts.size(), 2) << "the regular and the bold font";
    for (const QString& font : fonts)
        EXPECT_TRUE(font.contains(QRegularExpression(QStringLiteral("^[A-Z]{6}\\+\\S+\\s.*\\byes\\s+yes\\s+yes\\s"))))
            << font.toStdString();
    EXPECT_LT(QFileInfo(path).size(), 100 * 1024);
}

// A subset's tag follows the glyphs it holds: the same report names its
// fonts alike each time, a report that uses other letters of a font names
// that font otherwise, and the fonts keep their own names after the tag.
TEST(PdfExporter, NamesEachSubsetByTheGlyphsItHolds)
{
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("primero.pdf"));
    const QString again = dir.filePath(QStringLiteral("otra-vez.pdf"));
    const QString other = dir.filePath(QStringLiteral("otra.pdf"));
    SampleReport sample(7);
    writeSample(sample, first);
    writeSample(sample, again);
    SampleReport otherLetters(7);
    otherLetters.company = MemoryDataSource(QStringLiteral("Empresa"), {QStringLiteral("NOM_EMPR"), QStringLiteral("NIT_EMPR"),
                                                                        QStringLiteral("BMP_REPO")},
                                            {{QStringLiteral("Xilófonos y Kioscos Wz"), QStringLiteral("900.123.456-7"),
                                              SampleReport::pngLogo()}});
    writeSample(otherLetters, other);

    const QMap<QString, QString> names = fontNames(first);
    EXPECT_EQ(fontNames(again), names);
    const QMap<QString, QString> otherNames = fontNames(other);
    ASSERT_EQ(otherNames.keys(), names.keys());
    EXPECT_TRUE(names.contains(QStringLiteral("LiberationSans-Bold"))) << names.keys().join(' ').toStdString();
    EXPECT_NE(otherNames.value(QStringLiteral("LiberationSans-Bold")), names.value(QStringLiteral("LiberationSans-Bold")))
        << "the company name is bold";
    EXPECT_EQ(otherNames.value(QStringLiteral("LiberationSans")), names.value(QStringLiteral("LiberationSans")))
        << "the regular texts are the same";

    const QString text = QString::fromUtf8(testing_support::toolOutput(QStringLiteral("pdftotext"), {other, QStringLiteral("-")}));
    EXPECT_TRUE(text.contains(QStringLiteral("Xilófonos y Kioscos Wz")));
}

// The writer hands its bytes over in pieces of any size; a font, page or
// resource object cut anywhere between two pieces is found all the same.
TEST(PdfExporter, FindsTheFontsWhereverTheWritersPiecesBreak)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("movimientos.pdf"));
    SampleReport sample(7);
    writeSample(sample, path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    const QByteArray bytes = written.left(written.indexOf("%%EOF") + 5);   // the writer's, before the update

    PdfObjectScanner whole;
    whole.scan(bytes.constData(), bytes.size());
    const std::vector<PdfObject> expected = whole.taggedFonts();
    ASSERT_EQ(expected.size(), 3 * size_t(fontLines(path).size())) << "a font, its CID font and its descriptor each";
    for (const qsizetype piece : {1, 5, 17, 4096}) {
        PdfObjectScanner scanner;
        for (qsizetype at = 0; at < bytes.size(); at += piece)
            scanner.scan(bytes.constData() + at, std::min(piece, bytes.size() - at));
        const std::vector<PdfObject> found = scanner.taggedFonts();
        ASSERT_EQ(found.size(), expected.size()) << "pieces of " << piece;
        for (size_t i = 0; i < found.size(); ++i) {
            EXPECT_EQ(found[i].number, expected[i].number);
            EXPECT_EQ(found[i].body, expected[i].body);
        }
        // The pages and their resources, which the hidden text replaces, alike.
        const std::vector<PdfObject> pages = scanner.pages();
        ASSERT_EQ(pages.size(), whole.pages().size()) << "pieces of " << piece;
        for (size_t i = 0; i < pages.size(); ++i) {
            EXPECT_EQ(pages[i].body, whole.pages()[i].body);
            const qint64 resources = QRegularExpression(QStringLiteral("/Resources (\\d+) 0 R"))
                                         .match(QString::fromLatin1(pages[i].body)).captured(1).toLongLong();
            ASSERT_NE(scanner.object(resources), nullptr) << "pieces of " << piece;
            EXPECT_TRUE(scanner.object(resources)->body.contains("/Font")) << "pieces of " << piece;
        }
    }
    EXPECT_EQ(whole.pages().size(), 2u) << "the sample's two pages";
}

namespace {

// One page of texts in Arial, each on its own line of its own frame.
Page pageOfTexts(const QStringList& texts, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop)
{
    Page page;
    page.number = 1;
    page.sizeMm = QSizeF(210, 297);
    for (qsizetype i = 0; i < texts.size(); ++i) {
        PageItem item;
        item.rectMm = QRectF(20, 20 + 10 * qreal(i), 170, 6);
        item.text = texts[i];
        item.font = FontSpec{QStringLiteral("Arial"), 10, false, false};
        item.alignment = alignment;
        item.linePitchMm = 4.5;
        page.items.push_back(item);
    }
    return page;
}

} // namespace

// Characters beyond the Basic Multilingual Plane, ones that a font draws and
// ones that none does, stand in the text layer as stored and in their order,
// on left- and right-aligned lines; a page without them is left as written.
TEST(PdfExporter, KeepsEveryCharacterOfAStoredTextInTheTextLayer)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("simbolos.pdf"));
    const QStringList texts = {QString::fromUtf8("Pago 😀 bono"), QString::fromUtf8("Clave 𝄞 do"),
                               QString::fromUtf8("Marca \U000F0000 privada"), QString::fromUtf8("a😀b\U000F0001c😀😀d")};
    {
        PdfExporter exporter(path);
        exporter.addPage(pageOfTexts(texts));
        exporter.addPage(pageOfTexts({QStringLiteral("solo texto")}));
        exporter.addPage(pageOfTexts(texts, Qt::AlignRight | Qt::AlignTop));
        exporter.commit();
    }
    const QString text = QString::fromUtf8(testing_support::toolOutput(QStringLiteral("pdftotext"), {path, QStringLiteral("-")}));
    for (const QString& stored : texts)
        EXPECT_EQ(text.count(stored), 2) << stored.toStdString() << "\n" << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("solo texto")));
    // The hidden text's font beside the writer's subsets, with its map to Unicode.
    for (const QString& font : fontLines(path))
        EXPECT_TRUE(font.contains(QRegularExpression(QStringLiteral("^([A-Z]{6}\\+\\S+\\s.*\\byes\\s+yes\\s+yes|\\[none\\]\\s+Type 3\\s.*\\byes)\\s"))))
            << font.toStdString();
    const QString info = QString::fromUtf8(testing_support::toolOutput(QStringLiteral("pdfinfo"), {path}));
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\b")))) << info.toStdString();
    expectTheUpdatesXrefPointsAtItsObjects(path);
}

// A company name with an emoji and a symbol, through the whole report: on
// the header of every page, whole.
TEST(PdfExporter, KeepsACompanyNameWithEmojiOnEveryPage)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("empresa.pdf"));
    SampleReport sample(7);
    const QString name = QString::fromUtf8("Compañía 😀 Ñandú 𝄞 Sur \U000F0000");
    sample.company = MemoryDataSource(QStringLiteral("Empresa"), {QStringLiteral("NOM_EMPR"), QStringLiteral("NIT_EMPR"), QStringLiteral("BMP_REPO")},
                                      {{name, QStringLiteral("900.123.456-7"), SampleReport::pngLogo()}});
    writeSample(sample, path);
    const QString text = QString::fromUtf8(testing_support::toolOutput(QStringLiteral("pdftotext"), {path, QStringLiteral("-")}));
    EXPECT_EQ(text.count(name), 2) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Página: 2 de 2")));
    expectTheUpdatesXrefPointsAtItsObjects(path);
}

// Many distinct characters beyond the plane, more than one hidden font's
// codes, and a cluster longer than one code may stand for: every one is
// found as it was stored.
TEST(PdfExporter, KeepsHundredsOfDistinctCharactersBeyondThePlane)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("muchos.pdf"));
    QStringList texts;
    for (char32_t first = 0x1F300; first < 0x1F300 + 300; first += 25) {
        QString line = QStringLiteral("fila ");
        for (char32_t c = first; c < first + 25; ++c)
            line += QString::fromUcs4(&c, 1) + QLatin1Char(' ');
        texts << line.trimmed();
    }
    texts << QStringLiteral("largo ") + QString::fromUtf8("😀") + QString(150, QChar(0x301)) + QStringLiteral(" fin");
    {
        PdfExporter exporter(path);
        exporter.addPage(pageOfTexts(texts));
        exporter.commit();
    }
    const QString text = QString::fromUtf8(testing_support::toolOutput(QStringLiteral("pdftotext"), {path, QStringLiteral("-")}));
    for (const QString& stored : texts)
        EXPECT_TRUE(text.contains(stored)) << stored.toStdString();
}
