#pragma once
// Exceptions of the runtime: every error carries a user-facing text (Spanish),
// and the one exception display of the host shows that text and nothing else.

#include <QString>
#include <QByteArray>
#include <exception>

namespace rtl {

class Exception : public std::exception {
public:
    explicit Exception(QString message);
    const QString& message() const { return message_; }
    const char* what() const noexcept override { return utf8_.constData(); }

private:
    QString message_;
    QByteArray utf8_;
};

// A text that cannot be converted to the type asked for.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// An error already put before the clerk in a window of its own (the changes
// the server refused, in the window where the clerk settles them): it still
// ends the operation, but no error box repeats it.
class EShownElsewhere : public Exception {
public:
    using Exception::Exception;
};

} // namespace rtl
