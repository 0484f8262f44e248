#pragma once
// The texts the clerk reads that are not the suite's own: Qt's (file and
// print dialogs, the edit menu, message-box buttons, the command line's help)
// and the system's and libpq's messages inside the suite's.

namespace rtl {

// Installs Qt's translations for the default locale, which is Spanish on a
// machine without a locale of its own (see useSpanishFormatsByDefault, called
// first). On such a machine the messages' locale becomes Spanish too, where
// the system has a Spanish locale, so that the system and libpq speak Spanish
// where their catalogues exist; only messages change, not number or date
// forms. Called once, after the application object exists.
void useSpanishTexts();

} // namespace rtl
