#pragma once
// The words of a PDF page as a reader lays them out (pdftotext -bbox), each
// with its box in millimetres from the page's top left corner.

#include <QRectF>
#include <QString>
#include <vector>

namespace testing_support {

struct PdfWord {
    QString text;
    QRectF boxMm;
};

std::vector<PdfWord> pdfWords(const QString& path, int page);
int pdfPageCount(const QString& path);

} // namespace testing_support
