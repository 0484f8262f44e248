#pragma once
// Root writes whatever the permissions say; a test that needs them to hold
// works as a plain user who owns the files, until the scope ends.

#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

namespace reliability {

class PlainUser {
public:
    explicit PlainUser(const QStringList& files)
    {
        if (::geteuid() != 0)
            return;
        const passwd* nobody = ::getpwnam("nobody");
        EXPECT_NE(nobody, nullptr) << "no plain user to work as";
        if (!nobody)
            return;
        for (const QString& file : files) {
            if (QFile::exists(file) && ::chown(file.toLocal8Bit().constData(), nobody->pw_uid, nobody->pw_gid) != 0)
                ADD_FAILURE() << "could not give " << file.toStdString() << " to the plain user";
        }
        if (::setegid(nobody->pw_gid) == 0 && ::seteuid(nobody->pw_uid) == 0)
            switched_ = true;
    }
    ~PlainUser()
    {
        if (switched_ && ::seteuid(0) == 0)
            ::setegid(0);
    }

private:
    bool switched_ = false;
};

} // namespace reliability
