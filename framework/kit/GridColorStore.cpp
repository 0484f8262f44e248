// The per-user grid colours. Colours travel as 0xRRGGBB integers.

#include "framework/kit/GridColorStore.h"

#include "platform/dataset/Field.h"
#include "platform/rtl/Exception.h"

namespace kit {

namespace {

// Loads and saves three grid colours as integer columns of one row in a client dataset. The order
// of these names must match rowA, rowB and focus in both load() and save(). Saving opens the
// dataset if needed, edits the row found or appends one, posts it, and then sends it on with
// ApplyUpdates().
const char* const kColumns[] = {"COL_FILA", "COL_ALTE", "COL_FOCO"};

} // namespace

GridColorStore::GridColorStore(SDCOMConnection* connection, QObject* owner) : QObject(owner), colors_(this)
{
    colors_.setObjectName(QStringLiteral("QryGnColor"));
    colors_.SetProviderName(QStringLiteral("DtsPGnColor"));
    colors_.RemoteServer = connection;
}

std::optional<GridColors> GridColorStore::load()
{
    colors_.Close();
    colors_.Open();
    if (colors_.IsEmpty())
        return std::nullopt;
    QColor read[3];
    for (int i = 0; i < 3; ++i) {
        const dataset::Field& field = colors_.FieldByName(QLatin1String(kColumns[i]));
        // A null column leaves an invalid QColor, which keeps "not chosen" apart from black,
        // stored as 0.
        if (!field.IsNull())
            read[i] = QColor::fromRgb(QRgb(field.AsInteger()));
    }
    return GridColors{read[0], read[1], read[2]};
}

void GridColorStore::save(const GridColors& colors, const QString& user)
{
    if (!colors_.Active())
        load();
    colors_.IsEmpty() ? colors_.Append() : colors_.Edit();
    colors_.FieldByName(QStringLiteral("USU_CODI")).SetAsString(user);
    const QColor* chosen[] = {&colors.rowA, &colors.rowB, &colors.focus};
    // rgb() has the alpha in its top byte; the mask drops it, so the stored number stays within 24
    // bits and is not negative.
    for (int i = 0; i < 3; ++i)
        colors_.FieldByName(QLatin1String(kColumns[i])).SetAsInteger(qint32(chosen[i]->rgb() & 0xFFFFFF));
    colors_.Post();
    if (colors_.ApplyUpdates(-1) != 0)
        throw rtl::Exception(colors_.UpdateError().isEmpty() ? QStringLiteral("El servidor rechazó los colores")
                                                              : colors_.UpdateError());
}

} // namespace kit
