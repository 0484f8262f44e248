#pragma once
// The per-user runtime folder (XDG_RUNTIME_DIR) Qt looks in at start, where
// the session gave none (su -, cron, a service): the user's /run/user/UID
// when it is there and theirs alone, else a private folder made for this run
// and removed with it. Without one, Qt warns in English and leaves
// /tmp/runtime-USER behind, a name another local user could take first.

#include <QTemporaryDir>
#include <memory>

class RuntimeFolder {
public:
    // Sets XDG_RUNTIME_DIR when it is unset or empty; otherwise leaves it.
    RuntimeFolder();

private:
    std::unique_ptr<QTemporaryDir> own_;
};
