// The three text forms of the module boundary keep every code unit: NULs
// inside a BSTR or runtime string, lone surrogates, and a leading U+FEFF or
// U+FFFE, which a UTF-16 decoder would take for a byte order mark.
#include "platform/win/QtTextForms.h"

#include <gtest/gtest.h>

namespace {

QString units(std::initializer_list<char16_t> codes)
{
    QString text;
    for (char16_t c : codes)
        text.append(QChar(c));
    return text;
}

const QString kTexts[] = {
    QString(),
    QStringLiteral("Nómina ñ €"),
    units({0xFEFF, u'a', u'b'}),
    units({0xFFFE, u'a', u'b'}),
    units({u'x', 0xD800, u'y'}),
    units({u'a', 0, u'b'}),
};

TEST(TextFormsTest, ABstrKeepsEveryCodeUnit)
{
    for (const QString& text : kTexts) {
        BSTR bstr = zSysAllocString(text);
        EXPECT_EQ(bstrToQString(bstr), text) << text.toStdString();
        zSysFreeString(bstr);
    }
}

TEST(TextFormsTest, ARuntimeStringKeepsEveryCodeUnit)
{
    for (const QString& text : kTexts)
        EXPECT_EQ(runtimeStringToQString(RuntimeStringConstant(toView(text)).chars()), text) << text.toStdString();
}

TEST(TextFormsTest, WideTextEndsAtTheFirstNul)
{
    for (const QString& text : kTexts) {
        const qsizetype nul = text.indexOf(QChar(u'\0'));
        EXPECT_EQ(wideToQString(reinterpret_cast<const char16_t*>(text.utf16())), nul < 0 ? text : text.left(nul))
            << text.toStdString();
    }
}

} // namespace
