#pragma once
// Definitions of a lazily loaded library's C functions that forward to the library once it is
// opened (engine/render/LazyLibrary.h). Each looks its target up once; without it the function
// returns `failed` (the SDL error says why).

#include "engine/render/LazyLibrary.h"

#define TORQLY_LAZY_FORWARD(library, ret, name, params, args, failed)   \
    extern "C" ret name params {                                        \
        static auto* const fn = (library).Get<decltype(::name)>(#name); \
        if (!fn) return failed;                                         \
        return fn args;                                                 \
    }

#define TORQLY_LAZY_FORWARD_VOID(library, name, params, args)           \
    extern "C" void name params {                                       \
        static auto* const fn = (library).Get<decltype(::name)>(#name); \
        if (fn) fn args;                                                \
    }
