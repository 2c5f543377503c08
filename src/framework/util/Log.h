#pragma once
// The framework's tagged log: every line starts with its tag in colour markup, so lines of one
// subsystem ("DialogManager", "CsvUtil") stand out. Writes through engine::Log; thread-safe.

#include <string>
#include <string_view>

namespace engine {
class Object;
}

namespace quorin {

class Log {
public:
    // "<color=yellow>[" + tag + "]</color> " + message.
    static std::string GetMessage(std::string_view tag, std::string_view message);

    // Verbose, debug and info: ordinary (info level) lines.
    static void V(std::string_view tag, std::string_view message);
    static void D(std::string_view tag, std::string_view message);
    static void I(std::string_view tag, std::string_view message);
    // Warning level.
    static void W(std::string_view tag, std::string_view message);
    // Error level.
    static void E(std::string_view tag, std::string_view message);
    // Error level, the message as given (no tag). A live context object is named after it as
    // " (context: <node path>)" so the line says where it came from.
    static void E(std::string_view message, const engine::Object* context);
};

}  // namespace quorin
