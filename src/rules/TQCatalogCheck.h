#pragma once
// Validates a packaged catalogue set under a resource root against the pane templates there: what
// a release must hold for every game to deal. One readable line per problem.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace torqly {

class TQCatalogCheck {
public:
    // Every problem of the set: what TQConfig::SetProblems refuses at load (bounds, the tutorial floor,
    // size types for the endless deal, level floors and holes), and what a release adds: base version,
    // decoding, unique ids, pane templates and their structure, floor hole counts against them.
    static std::vector<std::string> Check(const std::filesystem::path& root);

    // Resource path of a pane template: "Glass/Glass{k}_50/TQ_Glass_{id}", k = (id - 1) / 50 + 1.
    static std::string GlassTemplatePath(int glassId);
    // Holes of a pane template, or the reason it is not a usable pane template.
    struct TemplateInfo {
        int holes = 0;
        std::vector<std::string> faults;
    };
    static TemplateInfo InspectGlassTemplate(const nlohmann::json& tree, int glassId);
    // The template of a pane id under a root, read and inspected; the fault "missing" when there is none.
    static TemplateInfo InspectTemplateFile(const std::filesystem::path& root, int glassId);
    static constexpr std::size_t MAX_TEMPLATE_BYTES = std::size_t{1} << 20;
};

}  // namespace torqly
