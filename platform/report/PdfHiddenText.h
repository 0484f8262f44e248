#pragma once
// The text of what a PDF's pages drew as outlines (OutlinedText), put back
// into its text layer: invisible text (rendering mode 3) where the outlines
// stand, set in Type 3 fonts of empty glyphs whose ToUnicode maps each code
// to the characters it stands for, so a reader finds and copies them as
// stored. The pages and their resources are replaced in the incremental
// update with the new content and fonts added to them.

#include "platform/report/OutlinedText.h"
#include "platform/report/PdfSubsetFonts.h"

#include <QHash>
#include <QString>
#include <vector>

namespace report {

class PdfHiddenText {
public:
    // The next page's runs, in its device units, at pointsPerDot.
    void addPage(const std::vector<OutlinedText>& runs, qreal pointsPerDot);

    bool isEmpty() const;

    // The replaced pages and resources of written and the new objects,
    // numbered from firstFree. A page whose dictionaries are not as the
    // writer writes them is left as it is.
    std::vector<PdfObject> objects(const PdfObjectScanner& written, qint64 firstFree) const;

private:
    struct Placed {
        int code;        // across all fonts: font code / 255, code % 255 + 1
        qreal x;         // in points from the page's left edge
        qreal baseline;  // in points from the page's top
        qreal width;
        qreal em;
    };

    int codeFor(const QString& text);

    std::vector<QString> texts_;                // by code
    QHash<QString, int> codes_;                 // by text
    std::vector<std::vector<Placed>> pages_;
};

} // namespace report
