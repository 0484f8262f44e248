// A small 32-bit Windows host: loads the boundary build of CNmDmovs.odzl and
// calls every export the way the suite's host does. Register exports get
// their first three arguments in EAX, EDX and ECX and the rest pushed left to
// right (by hand, not by the compiler's regparm); stdcall exports are called
// through stdcall pointers. Texts are built here in their boundary forms.
// Prints a transcript, the stand-in's lines among it, and "fallo ..." for a
// result that is not the expected one.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Word = std::uint32_t;

Word callRegister(void* function, std::vector<Word> arguments)
{
    arguments.resize(arguments.size() < 3 ? 3 : arguments.size());
    Word eax = arguments[0], edx = arguments[1], ecx = arguments[2];
    const Word* stack = arguments.data() + 3;
    Word pushes = Word(arguments.size() - 3);
    asm volatile("1: testl %%edi, %%edi\n\t"
                 "jz 2f\n\t"
                 "pushl (%%esi)\n\t"
                 "addl $4, %%esi\n\t"
                 "decl %%edi\n\t"
                 "jmp 1b\n"
                 "2: call *%%ebx\n\t"
                 : "+a"(eax), "+d"(edx), "+c"(ecx), "+S"(stack), "+D"(pushes)
                 : "b"(function)
                 : "memory", "cc");
    return eax;
}

// Storage for texts handed to the module, kept until the program ends.
std::vector<std::vector<std::uint8_t>> blocks;

const char16_t* textBlock(const char* text, std::size_t headerBytes, const std::uint8_t* header)
{
    const std::size_t length = std::strlen(text);
    std::vector<std::uint8_t> block(headerBytes + (length + 1) * 2, 0);
    std::memcpy(block.data(), header, headerBytes);
    for (std::size_t i = 0; i < length; ++i)
        block[headerBytes + 2 * i] = std::uint8_t(text[i]);
    blocks.push_back(std::move(block));
    return reinterpret_cast<const char16_t*>(blocks.back().data() + headerBytes);
}

Word bstr(const char* text)
{
    const std::uint32_t bytes = std::uint32_t(std::strlen(text) * 2);
    std::uint8_t header[4];
    std::memcpy(header, &bytes, 4);
    return Word(reinterpret_cast<std::uintptr_t>(textBlock(text, 4, header)));
}

const char16_t* wide(const char* text)
{
    return textBlock(text, 0, nullptr);
}

const char16_t* runtimeString(const char* text)
{
    const std::uint16_t codePage = 1200, elementSize = 2;
    const std::int32_t refCount = -1, length = std::int32_t(std::strlen(text));
    std::uint8_t header[12];
    std::memcpy(header, &codePage, 2);
    std::memcpy(header + 2, &elementSize, 2);
    std::memcpy(header + 4, &refCount, 4);
    std::memcpy(header + 8, &length, 4);
    return textBlock(text, 12, header);
}

std::string ascii(const char16_t* text, std::size_t length)
{
    std::string out;
    for (std::size_t i = 0; i < length; ++i)
        out += char(text[i]);
    return out;
}

std::string bstrText(Word value)
{
    const auto* text = reinterpret_cast<const char16_t*>(std::uintptr_t(value));
    if (!text)
        return {};
    std::uint32_t bytes = 0;
    std::memcpy(&bytes, reinterpret_cast<const std::uint8_t*>(text) - 4, 4);
    return ascii(text, bytes / 2);
}

int failures = 0;

void expect(bool condition, const char* what)
{
    if (!condition) {
        std::printf("fallo %s\n", what);
        ++failures;
    }
}

} // namespace

int main(int argc, char** argv)
{
    HMODULE module = LoadLibraryA(argc > 1 ? argv[1] : "CNmDmovs.odzl");
    if (!module) {
        std::printf("fallo LoadLibrary %lu\n", GetLastError());
        return 2;
    }
    // GetProcAddress's type says nothing of the export's: the address is
    // taken as data and given its real type at each call.
    auto find = [module](const char* name) {
        void* function = reinterpret_cast<void*>(GetProcAddress(module, name));
        if (!function) {
            std::printf("fallo GetProcAddress %s\n", name);
            std::exit(2);
        }
        return function;
    };
    std::setvbuf(stdout, nullptr, _IONBF, 0);

    const Word handle = callRegister(find("ZOpLoadDll"), {7, bstr("tcp"), bstr("alias"), bstr("srv"), bstr("usr"),
                                                          bstr("pwd"), bstr("3"), bstr("1 2"), bstr("1.0;2024-01-31")});
    expect(handle == 8, "ZOpLoadDll devuelve la ventana");
    using LoadW = Word(__stdcall*)(Word, const char16_t*, const char16_t*, const char16_t*, const char16_t*,
                                   const char16_t*, const char16_t*, const char16_t*, const char16_t*);
    const Word handleW = reinterpret_cast<LoadW>(find("ZOpLoadDllW"))(
        9, wide("tcpW"), wide("aliasW"), wide("srvW"), wide("usrW"), wide("pwdW"), wide("5"), wide("3 4"), wide("2.0"));
    expect(handleW == 10, "ZOpLoadDllW devuelve la ventana");

    callRegister(find("CambiarAltura"), {480});
    callRegister(find("CambiarTamano"), {800, 600});
    using ResizeW = void(__stdcall*)(const char16_t*, const char16_t*);
    reinterpret_cast<ResizeW>(find("CambiarTamanoW"))(runtimeString("1024"), runtimeString("768"));

    const struct { const char* name; const char* wideName; const char* value; } identities[] = {
        {"getServerGuidNet", "getServerGuidNetW", "{D41F8B37-0A6C-4C92-B5E8-93F07E2A1C54}"},
        {"getServerNameNet", "getServerNameNetW", "ZNmDmovsBD.ZNmDmovs"},
        {"getServerPublicT", "getServerPublicTW", "5e07b2d94f1c8a36"},
    };
    using IdentityW = const char16_t*(__stdcall*)(const char16_t**);
    for (const auto& identity : identities) {
        Word variable = 0;
        callRegister(find(identity.name), {Word(reinterpret_cast<std::uintptr_t>(&variable))});
        std::printf("%s %s\n", identity.name, bstrText(variable).c_str());
        expect(bstrText(variable) == identity.value, identity.name);
        const char16_t* pointer = nullptr;
        const char16_t* result = reinterpret_cast<IdentityW>(find(identity.wideName))(&pointer);
        const std::string text = pointer ? ascii(pointer, std::char_traits<char16_t>::length(pointer)) : std::string();
        std::printf("%s %s\n", identity.wideName, text.c_str());
        expect(result == pointer && text == identity.value, identity.wideName);
    }

    using Unload = void (*)();
    reinterpret_cast<Unload>(find("ZOpUnLoadDll"))();
    std::printf("fallos %d\n", failures);
    return failures ? 1 : 0;
}
