/*
 * Looks a dialog's class name up in the fixed order table by an exact, case-sensitive match and
 * turns its index into a sorting order.
 */
#include "shell/DialogOrder.h"

#include "core/Log.h"

namespace torqly {

std::optional<int> DialogOrder::IndexOf(std::string_view dialogName) {
    for (std::size_t i = 0; i < order.size(); ++i)
        if (order[i] == dialogName) return static_cast<int>(i);
    return std::nullopt;
}

int DialogOrder::SortingOrderOf(std::string_view dialogName) {
    // For example, "SettingDialog" is at index 3 and gets 300.
    if (std::optional<int> index = IndexOf(dialogName)) return *index * BAND;
    engine::Log::Error("DialogOrder not contain dialog : " + std::string(dialogName));
    throw ArgumentOutOfRangeError("DialogOrder");
}

}  // namespace torqly
