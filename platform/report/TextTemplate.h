#pragma once
// The expressions inside a report text, parsed once per run: literal text
// and, between square brackets, a dataset field [DS."FIELD"], a variable
// [NAME], the system values [PAGE#], [TOTALPAGES#], [DATE], [TIME] and the
// band counter [COUNT(BAND)].

#include <QString>
#include <vector>

namespace report {

struct TextSegment {
    enum class Kind { Literal, Field, Variable, Page, TotalPages, Date, Time, Count };
    Kind kind = Kind::Literal;
    QString first;    // literal text, dataset, variable or band name
    QString second;   // field name
};

using TextTemplate = std::vector<TextSegment>;

// A '[' without its ']' stays literal text.
TextTemplate parseTextTemplate(const QString& text);

bool usesSegment(const TextTemplate& text, TextSegment::Kind kind);

} // namespace report
