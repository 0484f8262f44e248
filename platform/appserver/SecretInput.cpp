// Reading a password from the environment or the terminal.
#include "platform/appserver/SecretInput.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sodium.h>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace appserver {

std::optional<QString> takeSecretFromEnvironment(const char* name)
{
    const size_t length = std::strlen(name);
    for (char** entry = environ; entry && *entry; ++entry) {
        if (std::strncmp(*entry, name, length) != 0 || (*entry)[length] != '=')
            continue;
        char* value = *entry + length + 1;
        const QString text = QString::fromLocal8Bit(value);
        sodium_memzero(value, std::strlen(value));
        ::unsetenv(name);
        return text;
    }
    return std::nullopt;
}

std::optional<QString> readSecretLine(const char* prompt)
{
    // Echo goes off before the prompt shows: nothing typed in answer to it
    // appears on the screen.
    termios saved{};
    const bool terminal = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved) == 0;
    if (terminal) {
        termios silent = saved;
        silent.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &silent);
    }
    std::fputs(prompt, stderr);
    std::fflush(stderr);
    // One line only: a later question reads the next one.
    std::string line;
    const bool read = bool(std::getline(std::cin, line));
    if (terminal) {
        tcsetattr(STDIN_FILENO, TCSANOW, &saved);
        std::fputs("\n", stderr);
    }
    const std::optional<QString> text = read ? std::optional<QString>(QString::fromLocal8Bit(line)) : std::nullopt;
    sodium_memzero(line.data(), line.size());
    return text;
}

void wipeSecret(QString& secret)
{
    if (!secret.isEmpty())
        sodium_memzero(secret.data(), size_t(secret.size()) * sizeof(QChar));
    secret.clear();
}

} // namespace appserver
