#pragma once
// Every file dialog of the program lists folders without opening a file in
// them: the icon and the type of an entry come from its name alone. Opening
// and closing a database's file, its WAL or its WAL index inside this
// process would drop the locks SQLite holds on it (POSIX locks belong to the
// process and go with any descriptor of the file), and another process could
// then take the WAL for abandoned and delete it.

#include <QString>

class QFileDialog;
class QWidget;

namespace dialogs {

// Qt's own dialog (the platform's may read contents) with icons and types by name.
void listWithoutReading(QFileDialog& dialog);

// The save dialog of the report exports, proposing proposedName; a name
// given without a suffix gets suffix. Empty when cancelled.
QString chooseFileToSave(QWidget* parent, const QString& caption, const QString& filter, const QString& suffix,
                         const QString& proposedName);

} // namespace dialogs
