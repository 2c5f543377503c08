#pragma once
// The drawing order of the game's dialogs: a dialog's sorting order is its index in `order`
// times 100, so each dialog owns a band of 100 orders and later entries draw over earlier ones.

#include <array>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace torqly {

// An argument outside its allowed values; paramName() names the argument.
class ArgumentOutOfRangeError : public std::out_of_range {
public:
    explicit ArgumentOutOfRangeError(std::string paramName)
        : std::out_of_range("Specified argument was out of the range of valid values. (Parameter '" +
                            paramName + "')"),
          _paramName(std::move(paramName)) {}
    const std::string& paramName() const { return _paramName; }

private:
    std::string _paramName;
};

class DialogOrder {
public:
    static constexpr int BAND = 100;  // sorting orders per dialog
    static constexpr std::array<std::string_view, 8> order = {
        "TQGameDialog",  "GuideDialog",      "LoadingDialog", "SettingDialog",
        "Relive1Dialog", "ClearCacheDialog", "SuccessDialog", "FailedDialog",
    };

    // Index of the dialog class in `order`, or nullopt.
    static std::optional<int> IndexOf(std::string_view dialogName);
    // Index times BAND. A class missing from the table: the error line
    // "DialogOrder not contain dialog : " + name, then ArgumentOutOfRangeError("DialogOrder").
    static int SortingOrderOf(std::string_view dialogName);
};

}  // namespace torqly
