// The three text forms at the module boundary and CambiarTamanoW's number
// conversion: every text survives each form unchanged, and the conversion
// accepts exactly the optionally signed decimals that fit 32 bits.
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Exception.h"
#include "platform/win/QtTextForms.h"
#include "tests/fuzz/FuzzInput.h"

#include <QRegularExpression>

namespace {

// The reference: a sign, digits, and a value within 32 bits, decided on the
// digits themselves so that no overflow can hide a mistake.
bool isInt32Text(const QString& text, qint64& value)
{
    static const QRegularExpression decimal(QRegularExpression::anchoredPattern(QStringLiteral("[+-]?([0-9]+)")));
    const QRegularExpressionMatch match = decimal.match(text);
    if (!match.hasMatch())
        return false;
    QString digits = match.captured(1);
    while (digits.size() > 1 && digits.front() == u'0')
        digits.remove(0, 1);
    if (digits.size() > 10)
        return false;
    value = digits.toLongLong();
    if (text.front() == u'-')
        value = -value;
    return value >= -2147483648LL && value <= 2147483647LL;
}

void checkConversion(const QString& text)
{
    qint64 expected = 0;
    const bool valid = isInt32Text(text, expected);
    try {
        const qint32 value = rtl::strToInt(text);
        fuzz::check(valid && value == expected, "strToInt acepta solo enteros de 32 bits y da su valor", text);
    } catch (const rtl::EConvertError& error) {
        fuzz::check(!valid, "strToInt rechaza solo lo que no es un entero", text);
        fuzz::check(error.message().endsWith(u"no es un valor entero válido"),
                    "el rechazo lleva el mensaje del runtime", error.message());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = fuzz::utf16Of(data, size);

    BSTR bstr = zSysAllocString(text);
    fuzz::check(zSysStringLen(bstr) == std::uint32_t(text.size()), "la BSTR guarda su longitud", text);
    fuzz::check(bstrToQString(bstr) == text, "la BSTR conserva el texto, NUL incluidos", text);
    assignBstr(&bstr, text + text);
    fuzz::check(bstrToQString(bstr) == text + text, "assignBstr sustituye el valor", text);
    zSysFreeString(bstr);

    const qsizetype nul = text.indexOf(QChar(u'\0'));
    const QString wide = wideToQString(reinterpret_cast<const char16_t*>(text.utf16()));
    fuzz::check(wide == (nul < 0 ? text : text.left(nul)), "el texto ancho termina en el primer NUL", text);

    const RuntimeStringConstant runtime(toView(text));
    const QString read = runtimeStringToQString(runtime.chars());
    fuzz::check(read == text, "la cadena del runtime conserva el texto", text);
    checkConversion(read);
    return 0;
}
