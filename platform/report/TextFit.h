#pragma once
// Report texts made to fit their frames' width: a number is drawn smaller
// until it fits whole (down to a size still read); any other text, and a
// number too long for that, is broken into lines at its blanks
// (between letters for a word wider than the frame), keeping its line feeds,
// so that nothing of it is cut. The lines are broken here once, on the
// reference measure, and every renderer draws them as they are: every format
// breaks at the same words. A text that surely fits by its letters' advances
// is not shaped; what came of one that was is kept, since the same names and
// codes recur on every page.

#include "platform/report/PageModel.h"
#include "platform/report/ReportFonts.h"

#include <QHash>

namespace report {

class TextFit {
public:
    explicit TextFit(FontMeasures& fonts) : fonts_(fonts) {}

    // Fits item.text (its lines apart by line feeds) and item.font (when a
    // number shrinks) to frameWidthMm; the number of lines it takes.
    int fit(PageItem& item, qreal frameWidthMm);

private:
    struct Key {
        const FontMeasure* font;
        qreal widthMm;
        QString text;   // without its trailing blanks
        bool operator==(const Key&) const = default;
        friend size_t qHash(const Key& key, size_t seed = 0) { return qHashMulti(seed, key.font, key.widthMm, key.text); }
    };
    struct Fitted {
        bool whole = true;   // the text stays as it is, padding and all
        QString text;
        qreal pointSize = 0;
        int lines = 1;
    };

    Fitted shaped(const FontMeasure& font, const PageItem& item, const QString& visible, qreal widthMm) const;

    FontMeasures& fonts_;
    QHash<Key, Fitted> shaped_;
};

} // namespace report
