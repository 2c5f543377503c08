#include "engine/render/LazyLibrary.h"

#include <SDL.h>
#include <dlfcn.h>

#include "core/Log.h"

namespace engine {

LazyLibrary::LazyLibrary(const char* soname, const char* feature) : _soname(soname), _feature(feature) {}

void LazyLibrary::Fail(const std::string& why) {
    if (_reason.empty()) {
        _reason = std::string(_soname) + " is not available (" + why + "): " + _feature;
        Log::Error("[Engine] " + _reason);
    }
    SDL_SetError("%s", _reason.c_str());
}

void* LazyLibrary::Symbol(const char* name) {
    if (!_tried) {
        _tried = true;
        // RTLD_LOCAL: the library's symbols serve only these lookups, never the executable's own.
        _handle = ::dlopen(_soname, RTLD_NOW | RTLD_LOCAL);
        if (!_handle) {
            const char* e = ::dlerror();
            _failed = true;
            Fail(e ? e : "dlopen failed");
        }
    }
    if (!_handle) {
        Fail("not loaded");
        return nullptr;
    }
    ::dlerror();
    void* p = ::dlsym(_handle, name);
    if (!p) {
        const char* e = ::dlerror();
        Fail(std::string("no ") + name + (e ? std::string(": ") + e : std::string()));
    }
    return p;
}

}  // namespace engine
