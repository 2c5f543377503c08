#include "framework/util/Log.h"

#include "core/Log.h"
#include "engine/Component.h"
#include "engine/Node.h"

namespace quorin {

std::string Log::GetMessage(std::string_view tag, std::string_view message) {
    std::string line;
    line.reserve(tag.size() + message.size() + 24);
    line.append("<color=yellow>[").append(tag).append("]</color> ").append(message);
    return line;
}

void Log::V(std::string_view tag, std::string_view message) {
    engine::Log::Info(GetMessage(tag, message));
}

void Log::D(std::string_view tag, std::string_view message) {
    engine::Log::Info(GetMessage(tag, message));
}

void Log::I(std::string_view tag, std::string_view message) {
    engine::Log::Info(GetMessage(tag, message));
}

void Log::W(std::string_view tag, std::string_view message) {
    engine::Log::Warning(GetMessage(tag, message));
}

void Log::E(std::string_view tag, std::string_view message) {
    engine::Log::Error(GetMessage(tag, message));
}

void Log::E(std::string_view message, const engine::Object* context) {
    const engine::Node* node = dynamic_cast<const engine::Node*>(context);
    if (auto* component = dynamic_cast<const engine::Component*>(context)) node = component->node();
    if (!node) {
        engine::Log::Error(message);
        return;
    }
    std::string line(message);
    line.append(" (context: ").append(node->GetPath()).append(")");
    engine::Log::Error(line);
}

}  // namespace quorin
