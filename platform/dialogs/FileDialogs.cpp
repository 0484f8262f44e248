/*
 * Builds Qt's widget file dialog around one shared icon provider that judges entries by name, and
 * runs the save dialog on top of that setup.
 */
#include "platform/dialogs/FileDialogs.h"

#include <QFileDialog>
#include <QFileIconProvider>
#include <QMimeDatabase>

namespace dialogs {
namespace {

// Qt's providers ask the MIME database about the contents of every file
// they show; this one asks about names only.
class NameOnlyIconProvider : public QFileIconProvider {
public:
    using QFileIconProvider::icon;

    QIcon icon(const QFileInfo& info) const override
    {
        if (info.isDir())
            return icon(Folder);
        const QMimeType mime = mimeOf(info);
        // The fallbacks run from the type's own theme icon to its generic one, then to the base
        // provider's plain file icon, so a theme lacking both still shows something.
        return QIcon::fromTheme(mime.iconName(), QIcon::fromTheme(mime.genericIconName(), icon(File)));
    }

    QString type(const QFileInfo& info) const override
    {
        if (info.isDir())
            return QStringLiteral("Carpeta");
        return mimeOf(info).comment();
    }

private:
    static QMimeType mimeOf(const QFileInfo& info)
    {
        // Passing only the name with MatchExtension keeps the contents out of it: "ventas.pdf" is
        // a PDF whatever it holds.
        return QMimeDatabase().mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
    }
};

} // namespace

void listWithoutReading(QFileDialog& dialog)
{
    // The dialog does not take ownership of its provider, so this one is static to outlive every
    // dialog using it.
    static NameOnlyIconProvider provider;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::DontUseCustomDirectoryIcons);
    dialog.setIconProvider(&provider);
}

QString chooseFileToSave(QWidget* parent, const QString& caption, const QString& filter, const QString& suffix,
                         const QString& proposedName)
{
    QFileDialog dialog(parent, caption, {}, filter);
    dialog.setObjectName(QStringLiteral("DialogoExportar"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(suffix);
    // "ventas" with suffix "pdf" is proposed as "ventas.pdf".
    if (!proposedName.isEmpty())
        dialog.selectFile(proposedName + QLatin1Char('.') + suffix);
    listWithoutReading(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

} // namespace dialogs
