#pragma once
// Fonts of the report: the QFont for a font of the definition, and text
// measured on a fixed-resolution reference device, so that the layout is the
// same whatever renders it.

#include "platform/report/ReportDefinition.h"

#include <QFont>
#include <QFontMetricsF>
#include <QStringView>
#include <memory>
#include <utility>
#include <vector>

namespace report {

// pointScale corrects for a device whose logical resolution is not the one
// the page is drawn at (a zoomed preview).
QFont toQFont(const FontSpec& font, qreal pointScale = 1);

// One font's measures, its metrics made once for every text measured in it.
class FontMeasure {
public:
    explicit FontMeasure(const FontSpec& font);

    qreal textWidthMm(const QString& text) const;
    qreal lineHeightMm() const { return lineHeightMm_; }
    // True when the text is certain to be no wider than widthMm, told without
    // shaping it from the advances of its letters; false when it may be wider
    // (or holds letters outside the Latin blocks) and must be measured.
    bool surelyFits(QStringView text, qreal widthMm) const;

private:
    qreal advanceDots(char16_t letter) const;

    QFont font_;
    QFontMetricsF metrics_;
    qreal lineHeightMm_;
    qreal kerningAllowanceDots_;
    mutable std::vector<qreal> advances_;   // by letter, measured when first asked; < 0 not yet
};

// The measures of every font a report asks for, each made once.
class FontMeasures {
public:
    const FontMeasure& of(const FontSpec& font);

private:
    std::vector<std::pair<FontSpec, std::unique_ptr<FontMeasure>>> fonts_;
};

qreal textWidthMm(const QString& text, const FontSpec& font);
// How far a line of text reaches above and below its baseline.
qreal ascentMm(const FontSpec& font);
qreal descentMm(const FontSpec& font);

} // namespace report
