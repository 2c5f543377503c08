// Feeds arbitrary bytes to the language-file reader as the file of one language. Anything but a
// clean LanguageError or a table of well-formed texts is a finding.

#include <unistd.h>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/Log.h"
#include "engine/Resources.h"
#include "framework/res/MultiLanguageUtil.h"
#include "framework/util/Utf8.h"

namespace {

std::filesystem::path g_file;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The reader takes its text from the resource store: one folder, one file rewritten per input.
    std::filesystem::path base =
        std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
    std::filesystem::path root = base / ("torqly_fuzz_language_" + std::to_string(getpid()));
    std::filesystem::create_directories(root / "Language");
    g_file = root / "Language" / "Fuzz.txt";
    engine::Resources::SetRoot(root);
    engine::Log::SetQuiet(true);
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(g_file.parent_path().parent_path(), ignored);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    {
        std::ofstream out(g_file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    try {
        quorin::MultiLanguageUtil::InitLanguage("Fuzz");
    } catch (const quorin::LanguageError&) {
    }
    for (const auto& [key, text] : quorin::MultiLanguageUtil::Dictionary()) {
        if (text.find(quorin::MultiLanguageUtil::SEPARATOR) != std::string::npos) __builtin_trap();
        if (quorin::Utf8::Sanitize(text) != text) __builtin_trap();
        if (quorin::MultiLanguageUtil::Get(key) != text) __builtin_trap();
    }
    quorin::MultiLanguageUtil::Clear();
    return 0;
}
