#pragma once
// Reaching a folder by its path one part at a time, reading every symbolic
// link on the way here instead of leaving it to the kernel, so that the rule
// the kernel keeps only where fs.protected_symlinks is on holds on every
// machine: a link in a sticky folder that others may write (such as /tmp) is
// followed only when it is this user's or the folder owner's. Otherwise
// another user's link there would send a file the clerk writes, or a database
// the program makes, wherever that user points.

#include "platform/rtl/FileDescriptor.h"

#include <QByteArray>
#include <QString>
#include <functional>

namespace rtl {

// Makes the missing folder `name` in the folder `parent` (shown to the user
// as `shown`), or raises rtl::Exception.
using MakeFolder = std::function<void(int parent, const QByteArray& name, const QString& shown)>;

// Looks at a folder the walk passes through, the root and the last one
// included, and raises rtl::Exception when it may not be passed.
using CheckFolder = std::function<void(int folder, const QString& shown)>;

// The folder at `path` (taken from the working folder when relative, and
// not cleaned as text), opened for reading. A missing part is made with
// `makeFolder` when given; every folder passed is looked at by `checkFolder`
// when given. Raises rtl::Exception naming the part of the path that could
// not be reached and why.
FileDescriptor openFolderPath(const QString& path, const MakeFolder& makeFolder = {},
                              const CheckFolder& checkFolder = {});

} // namespace rtl
