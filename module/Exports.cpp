// The twelve exports of CNmDmovs.odzl. Each reads the host's texts in their
// boundary form and hands them on (module/ModuleEntry.h), which copies them;
// none catches exceptions, so every failure reaches the host. Only the
// standard library is used here, so that the boundary builds on its own.

#include "module/ModuleEntry.h"
#include "module/ServerIdentity.h"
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
    return enterStart({taskWindow, bstrView(protocol), bstrView(alias), bstrView(server), bstrView(user),
                       bstrView(password), bstrView(company), bstrView(parameters), bstrView(versionAndDate)});
}

ZEXPORT HWND ZSTDCALL ZOpLoadDllW(HWND taskWindow, const char16_t* protocol, const char16_t* alias,
                                  const char16_t* server, const char16_t* user, const char16_t* password,
                                  const char16_t* company, const char16_t* parameters,
                                  const char16_t* versionAndDate)
{
    return enterStart({taskWindow, wideView(protocol), wideView(alias), wideView(server), wideView(user),
                       wideView(password), wideView(company), wideView(parameters), wideView(versionAndDate)});
}

ZEXPORT void ZOpUnLoadDll()
{
    enterStop();
}

ZEXPORT void ZREGISTER CambiarAltura(std::int32_t height)
{
    enterResizeHeight(height);
}

ZEXPORT void ZREGISTER CambiarTamano(std::int32_t width, std::int32_t height)
{
    enterResize(width, height);
}

ZEXPORT void ZSTDCALL CambiarTamanoW(const char16_t* width, const char16_t* height)
{
    // The height is not looked at when the width is no number.
    const std::int32_t first = enterTextToInt(runtimeStringView(width));
    const std::int32_t second = enterTextToInt(runtimeStringView(height));
    enterResize(first, second);
}

ZEXPORT void ZREGISTER getServerGuidNet(BSTR* result)
{
    assignBstr(result, serveridentity::kNetGuid);
}

ZEXPORT void ZREGISTER getServerNameNet(BSTR* result)
{
    assignBstr(result, serveridentity::kNetName);
}

ZEXPORT void ZREGISTER getServerPublicT(BSTR* result)
{
    assignBstr(result, serveridentity::kPublicKeyToken);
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
