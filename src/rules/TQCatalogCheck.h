#pragma once
// Validates a packaged catalogue set under a resource root against the pane templates there: what
// a release must hold for every game to deal. One readable line per problem.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "rules/TQ_Floor.h"
#include "rules/TQ_Level.h"

namespace torqly {

class TQCatalogCheck {
public:
    // Every problem of the set: what TQConfig::SetProblems refuses at load (bounds, the tutorial floor,
    // size types for the endless deal, level floors and holes), and what a release adds: base version,
    // decoding, unique ids, pane templates and their structure, floor hole counts against them.
    static std::vector<std::string> Check(const std::filesystem::path& root);
    // The same checks (but the base version and decoding) for a decoded set, against the pane
    // templates under root.
    static std::vector<std::string> Check(const std::filesystem::path& root,
                                          const std::vector<TQ_Floor>& floors,
                                          const std::vector<TQ_Level>& levels);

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

private:
    static void AddSetProblems(const std::filesystem::path& root, const std::vector<TQ_Floor>* floors,
                               const std::vector<TQ_Level>* levels, std::vector<std::string>& problems);
};

}  // namespace torqly
