#pragma once
// The application server as a client dataset sees it: open a provider with a
// command text and parameters, apply a delta of posted changes, call a method
// by name, and tell who it is. The connection component holds one
// implementation; the in-process server over SQLite or PostgreSQL is one.
//
// Rows travel through a RowSink one row at a time, straight from the backend's
// statement into the dataset's row buffers. A later out-of-process server can
// send the same rows in packets and replay them into the same sink.

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>

namespace dataset {

enum class FieldType : quint8 {
    FixedChar,  // text blank-padded to its size
    String,     // text of at most its size
    SmallInt,   // 16-bit signed
    Integer,    // 32-bit signed
    Float,      // IEEE double
    DateTime,
    Blob,
};

// One column of a result or of a delta as the server describes it.
struct ColumnDesc {
    QString name;
    FieldType type = FieldType::String;
    int size = 0;          // characters for texts, 0 otherwise
    bool rowKey = false;   // the hidden row key: not a declared field, never shown
    friend bool operator==(const ColumnDesc&, const ColumnDesc&) = default;
};

// One cell as the backend holds it. Texts and blobs point into the backend's
// own buffer and are valid only during RowSink::row; date-times arrive as ISO
// 8601 text ("YYYY-MM-DD HH:MM:SS" or with a "T").
struct CellView {
    enum class Kind : quint8 { Null, Int, Float, Text, Blob };
    Kind kind = Kind::Null;
    qint64 integer = 0;
    double number = 0;
    const char* data = nullptr;   // UTF-8 for texts
    qsizetype size = 0;
};

class RowSink {
public:
    virtual ~RowSink() = default;
    virtual void columns(const QList<ColumnDesc>& columns) = 0;   // once, before any row
    virtual void row(const CellView* cells, int count) = 0;       // cells in column order
};

// A typed, named parameter of a statement; a null value binds SQL NULL.
struct Param {
    QString name;
    FieldType type = FieldType::String;
    QVariant value;
};
using ParamList = QList<Param>;

enum class ChangeKind : quint8 { Insert, Modify, Delete };

// One posted change. Values are indexed like Delta::columns: texts as QString,
// numbers as qint64 or double, date-times as QDateTime, blobs as QByteArray,
// null as a null QVariant. A date-time's date() and time() are the value to
// store; the dataset sends them as UTC date-times, which need no time-zone rule.
// `changed` marks the columns a Modify writes.
struct Change {
    ChangeKind kind = ChangeKind::Insert;
    QVariant rowKey;            // the hidden key of the original row (Modify, Delete)
    QVariantList original;      // values as they were read (Modify, Delete)
    QVariantList current;       // values to write (Insert, Modify)
    QList<bool> changed;        // per column (Modify)
};

struct Delta {
    QList<ColumnDesc> columns;  // the declared stored fields, without the row key
    QList<Change> changes;
};

// A value the database wrote itself (a stamp), in the form of Change values.
struct StoredValue {
    QString column;
    QVariant value;
};

// The server's answer for one change, in the order of Delta::changes.
struct ChangeResult {
    bool applied = false;
    QString error;              // why it was refused, for the clerk
    QVariant rowKey;            // the key of an inserted row
    QList<StoredValue> stored;  // of an applied insert or edit: the row holds these now
};

struct MethodArg {
    QVariant value;
    bool byRef = false;         // by-reference arguments may be rewritten by the call
};

struct ServerIdentity {
    QString guid;   // class identifier
    QString name;   // program identifier
};

class ServerInterface {
public:
    virtual ~ServerInterface() = default;

    // Runs the provider's statement (its own, or commandText when the
    // provider takes the client's) and streams the rows into sink.
    virtual void getRecords(const QString& provider, const QString& commandText,
                            const ParamList& params, RowSink& sink) = 0;

    // Applies the delta in one transaction; one result per change.
    virtual QList<ChangeResult> applyUpdates(const QString& provider, const Delta& delta) = 0;

    // Streams the row of the provider's table whose hidden key is rowKey as
    // it is stored now, with the key marked, or no row when there is none the
    // user may read: what another clerk left of a row whose change was
    // refused. A server whose providers resolve no changes raises.
    virtual void getStoredRow(const QString& provider, const QVariant& rowKey, RowSink& sink);

    // Late-bound call by method name.
    virtual void callMethod(const QString& method, QList<MethodArg>& args) = 0;

    virtual ServerIdentity identity() const = 0;

    // The SQL that folds the text expression as rtl::upperCase folds a
    // value: composed, then every letter to its simple upper case, whatever
    // character type the database was made with.
    virtual QString caseFolded(const QString& expression) const;
};

// UPPER(expression): the fold of a database whose UPPER folds as the program does.
QString plainCaseFolded(const QString& expression);

} // namespace dataset
