#pragma once
// Dates as clerks type them. The day, month and year come in the order of the
// short date format, separated by any of / - . or a blank; a year of one or two
// digits falls in the hundred-year window that starts 50 years before the
// current year, a four-digit year stands as typed, and an ISO date
// (2024-10-31) is always understood. Qt's own "yy" puts every such year in
// the 1900s, so nothing here leans on it. Every reader of typed dates (edits,
// the date button, query by example, the host's condition) comes through here.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringView>

namespace rtl {

// The year that a one- or two-digit year stands for, seen from currentYear.
int windowedYear(int twoDigits, int currentYear);

// Invalid when the text is not a date in that order or not a real day.
QDate parseDate(QStringView text, const QString& format, int currentYear = QDate::currentDate().year());

// A date with an optional time of day (HH:mm or HH:mm:ss after a blank or a T).
QDateTime parseDateTime(QStringView text, const QString& format, int currentYear = QDate::currentDate().year());

// The date in format, with a four-digit year where a two-digit one would be
// read back as another century.
QString formatDate(const QDate& date, const QString& format, int currentYear = QDate::currentDate().year());

// The form a clerk is asked to type, such as "dd/mm/aa o dd/mm/aaaa".
QString expectedDateForm(const QString& format);

} // namespace rtl
