#pragma once
// GridColorStore: the grid colours each user chose, kept in the database
// (provider "DtsPGnColor", one row per user). The server reads only the
// signed-in user's row.

#include "framework/kit/SClientDataSet.h"

#include <QColor>
#include <optional>

namespace kit {

struct GridColors {
    QColor rowA;
    QColor rowB;
    QColor focus;
};

class GridColorStore : public QObject {
    Q_OBJECT

public:
    explicit GridColorStore(SDCOMConnection* connection, QObject* owner = nullptr);

    // The user's colours; none when he never chose any.
    std::optional<GridColors> load();
    // Stores the colours as the user's; raises with the server's message
    // when the change is refused.
    void save(const GridColors& colors, const QString& user);

private:
    SClientDataSet colors_;
};

} // namespace kit
