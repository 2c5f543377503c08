#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/ComponentRegistry.h"
#include "engine/Node.h"
#include "framework/audio/AudioSourceCell.h"
#include "framework/res/MultiLanguage.h"
#include "shell/ShellFixture.h"

namespace shelltest {
namespace {

using json = nlohmann::json;

// Another value of the same kind, exact in a float, kept inside the 0..1 ranges some fields clamp to.
json Changed(const json& v) {
    if (v.is_boolean()) return !v.get<bool>();
    if (v.is_number_integer()) return v.get<std::int64_t>() + 1;
    if (v.is_number_float()) {
        double d = v.get<double>();
        if (d >= 0 && d <= 1) return d == 0.375 ? 0.625 : 0.375;
        return d * 2;
    }
    if (v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number())
        return json::array({Changed(v[0]), Changed(v[1])});
    return v;
}

// Every registered class, member by member: what one component saves, a fresh one loads under the same
// name and saves again unchanged, so template load, clone and save agree on every property.
TEST_F(ShellFixture, EveryComponentLoadsWhatItSavesUnderTheSameNames) {
    quorin::RegisterAudioComponents();
    quorin::RegisterResComponents();
    for (const std::string& type : engine::ComponentRegistry::Names()) {
        auto holder = engine::Node::CreateDetached("Holder");
        engine::Component* original =
            holder->AddComponentOwned(engine::ComponentRegistry::Create(type), false);
        json saved = json::object();
        original->Save(saved);
        for (auto it = saved.begin(); it != saved.end(); ++it) {
            SCOPED_TRACE(type + "." + it.key());
            json changed = saved;
            changed[it.key()] = Changed(it.value());
            auto copyHolder = engine::Node::CreateDetached("Copy");
            engine::Component* copy =
                copyHolder->AddComponentOwned(engine::ComponentRegistry::Create(type), false);
            copy->Load(changed);
            json again = json::object();
            copy->Save(again);
            EXPECT_EQ(again, changed);
        }
    }
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

}  // namespace
}  // namespace shelltest
