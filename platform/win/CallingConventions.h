#pragma once
// Calling conventions of the module's exports.
//
// On 32-bit x86 the host calls two conventions:
//  - register: the first three arguments in EAX, EDX, ECX, the rest pushed
//    left to right (the last one nearest the return address), callee pops.
//    GCC's regparm(3) takes the same registers and stdcall makes the callee
//    pop; because C pushes right to left, a register export declares its
//    stack arguments in reverse order (see ZOpLoadDll).
//  - stdcall: everything on the stack, first argument at the lowest address,
//    callee pops.
// On x86-64 there is one platform convention and both macros are empty.

#if defined(__i386__)
#  define ZREGISTER __attribute__((regparm(3), stdcall))
#  define ZSTDCALL __attribute__((stdcall))
#  define ZREGISTER_STACK_ARGS_REVERSED 1
#else
#  define ZREGISTER
#  define ZSTDCALL
#  define ZREGISTER_STACK_ARGS_REVERSED 0
#endif

// The module is built with hidden visibility: only what ZEXPORT marks is seen
// by the host. A Windows build names its exports in the .def file instead.
#if defined(_WIN32)
#  define ZEXPORT extern "C"
#else
#  define ZEXPORT extern "C" __attribute__((visibility("default")))
#endif
