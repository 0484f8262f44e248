// The twelve exports of CNmDmovs.odzl. Each copies the host's texts on entry
// and hands plain values to the lifecycle; none catches exceptions, so every
// failure reaches the host.

#include "module/ModuleLifecycle.h"
#include "module/ServerIdentity.h"
#include "platform/rtl/Conversions.h"
#include "platform/win/Bstr.h"
#include "platform/win/CallingConventions.h"
#include "platform/win/RuntimeString.h"
#include "platform/win/WideText.h"

ZEXPORT HWND ZREGISTER ZOpLoadDll(HWND taskWindow, BSTR protocol, BSTR alias,
#if ZREGISTER_STACK_ARGS_REVERSED
                                  BSTR versionAndDate, BSTR parameters, BSTR company,
                                  BSTR password, BSTR user, BSTR server
#else
                                  BSTR server, BSTR user, BSTR password,
                                  BSTR company, BSTR parameters, BSTR versionAndDate
#endif
)
{
    return startModule({taskWindow, bstrToQString(protocol), bstrToQString(alias),
                        bstrToQString(server), bstrToQString(user), bstrToQString(password),
                        bstrToQString(company), bstrToQString(parameters),
                        bstrToQString(versionAndDate)});
}

ZEXPORT HWND ZSTDCALL ZOpLoadDllW(HWND taskWindow, const char16_t* protocol, const char16_t* alias,
                                  const char16_t* server, const char16_t* user, const char16_t* password,
                                  const char16_t* company, const char16_t* parameters,
                                  const char16_t* versionAndDate)
{
    return startModule({taskWindow, wideToQString(protocol), wideToQString(alias),
                        wideToQString(server), wideToQString(user), wideToQString(password),
                        wideToQString(company), wideToQString(parameters),
                        wideToQString(versionAndDate)});
}

ZEXPORT void ZOpUnLoadDll()
{
    stopModule();
}

ZEXPORT void ZREGISTER CambiarAltura(qint32 height)
{
    resizeModuleHeight(height);
}

ZEXPORT void ZREGISTER CambiarTamano(qint32 width, qint32 height)
{
    resizeModule(width, height);
}

ZEXPORT void ZSTDCALL CambiarTamanoW(const char16_t* width, const char16_t* height)
{
    const qint32 first = rtl::strToInt(runtimeStringToQString(width));
    const qint32 second = rtl::strToInt(runtimeStringToQString(height));
    resizeModule(first, second);
}

ZEXPORT void ZREGISTER getServerGuidNet(BSTR* result)
{
    assignBstr(result, QString::fromUtf16(serveridentity::kNetGuid));
}

ZEXPORT void ZREGISTER getServerNameNet(BSTR* result)
{
    assignBstr(result, QString::fromUtf16(serveridentity::kNetName));
}

ZEXPORT void ZREGISTER getServerPublicT(BSTR* result)
{
    assignBstr(result, QString::fromUtf16(serveridentity::kPublicKeyToken));
}

namespace {
const char16_t* storeConstant(const char16_t** variable, const char16_t* constant)
{
    *variable = constant;
    return constant;
}
}

ZEXPORT const char16_t* ZSTDCALL getServerGuidNetW(const char16_t** result)
{
    return storeConstant(result, serveridentity::kNetGuid);
}

ZEXPORT const char16_t* ZSTDCALL getServerNameNetW(const char16_t** result)
{
    return storeConstant(result, serveridentity::kNetName);
}

ZEXPORT const char16_t* ZSTDCALL getServerPublicTW(const char16_t** result)
{
    return storeConstant(result, serveridentity::kPublicKeyToken);
}
