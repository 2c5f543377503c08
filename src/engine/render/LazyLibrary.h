#pragma once
// A shared library opened on first use (dlopen) instead of at process start, so a run that never
// decodes an image, draws text or plays sound never loads those libraries and their dependencies.
// A library that cannot be opened, or lacks a symbol, logs one error naming it and what is off;
// every call through it then fails the way the library itself reports failure (SDL_SetError).

#include <string>

namespace engine {

class LazyLibrary {
public:
    // soname: the file to open ("libSDL2_image-2.0.so.0"); feature: what is lost without it.
    LazyLibrary(const char* soname, const char* feature);

    // The symbol's address, opening the library on first use; nullptr when it cannot be had (the
    // reason is logged once and set as the SDL error).
    void* Symbol(const char* name);

    template <class Fn>
    Fn* Get(const char* name) {
        return reinterpret_cast<Fn*>(Symbol(name));
    }

    // False once opening failed; true before the first use.
    bool usable() const { return !_failed; }

private:
    void Fail(const std::string& why);
    const char* _soname;
    const char* _feature;
    void* _handle = nullptr;
    bool _tried = false;
    bool _failed = false;
    std::string _reason;
};

}  // namespace engine
