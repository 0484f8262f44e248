#pragma once
// The one exception display of the host process: a message box with the
// error's text, or one line on standard error when the host runs headless.

#include <exception>
#include <QString>

QString exceptionText(const std::exception& error);
void showException(const std::exception& error);
void setExceptionDisplayHeadless(bool headless);
