/*
 * Builds the tagged log line for a failed callback; a null message is logged as "unknown failure".
 */
#include "framework/loop/CallbackList.h"

#include <string>

#include "core/Log.h"

namespace quorin {

void LogCallbackFailure(std::string_view tag, const char* what) {
    std::string line = "[" + std::string(tag) + "] a callback failed: ";
    line += what ? what : "unknown failure";
    engine::Log::Exception(line);
}

}  // namespace quorin
