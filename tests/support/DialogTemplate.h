#pragma once
// The template of a test dialog: a canvas, the dialog component `name` with `flags`, and a content
// panel that fills the screen with `color` (#RRGGBBAA). Fixtures write it as "Dialog/<name>.json".

#include <string>

#include <nlohmann/json.hpp>

namespace testsupport {

inline nlohmann::json DialogTemplate(const std::string& name, nlohmann::json flags = nlohmann::json::object(),
                                     const std::string& color = "#FF0000FF") {
    flags["type"] = name;
    return {
        {"name", name},
        {"rect", {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}}},
        {"components", {{{"type", "Canvas"}}, flags}},
        {"children",
         {{{"name", "Content"},
           {"rect", {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}}},
           {"components", {{{"type", "Image"}, {"color", color}}}}}}},
    };
}

}  // namespace testsupport
