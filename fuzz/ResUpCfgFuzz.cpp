// Feeds arbitrary text to the remote manifest reader. A manifest it takes must keep the reader's
// promises (bounded lists, cache names that are plain file names); anything but a clean refusal
// with a reason is a finding.

#include <cstddef>
#include <cstdint>
#include <string>

#include "data/remote/ResUpCfg.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string why;
    auto cfg = torqly::ResUpCfg::FromManifestText(text, why);
    if (!cfg) {
        if (why.empty()) __builtin_trap();
        return 0;
    }
    // The whole text was read: the parser takes a NUL for the end of its input.
    if (text.find('\0') != std::string::npos) __builtin_trap();
    if (!cfg->url_floor || !cfg->url_level) __builtin_trap();
    std::string namesWhy;
    if (auto names = cfg->CacheFileNames(namesWhy)) {
        if (names->size() != cfg->url_floor->size() + cfg->url_level->size()) __builtin_trap();
        for (const std::string& name : *names)
            if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos)
                __builtin_trap();
    } else if (namesWhy.empty()) {
        __builtin_trap();
    }
    return 0;
}
