#include "engine/res/Template.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/ComponentRegistry.h"
#include "engine/Layers.h"
#include "engine/PropertyArchive.h"
#include "engine/Resources.h"
#include "engine/ui/Button.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

using engine::Node;
using engine::Ref;
using engine::Resources;
using engine::Template;
using engine::Vector2;
using nlohmann::json;

namespace {

// One list shared by all Part instances, because the engine creates them and the tests cannot hand
// them a recorder. It outlives each test, so the fixture clears it on construction.
std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

// A component with plain properties that finds a part by child path, and records its hooks.
class Part : public engine::Component {
    TORQLY_COMPONENT(Part)
public:
    std::string tag = "part";
    std::int32_t value = 0;
    // Path to a child, relative to this component's own node; an empty path means there is no part
    // to find.
    std::string partPath;
    // A Ref turns false once its node is destroyed, so it can be tested after the node has gone.
    Ref<Node> part;

    void Bind() override {
        part = partPath.empty() ? nullptr : node()->Find(partPath);
        Calls().push_back(tag + ".Bind" + (part ? "+" : ""));
    }
    void Awake() override {
        // The whole tree exists before anyone wakes.
        const Node* top = node();
        while (top->name != "Panel" && top->parent())
            top = top->parent();
        Calls().push_back(tag + ".Awake" + (top->Find("Body/Glass") ? "+" : ""));
    }
    void OnEnable() override { Calls().push_back(tag + ".OnEnable"); }
    void Update() override { Calls().push_back(tag + ".Update"); }
    void Properties(engine::PropertyArchive& a) override {
        Component::Properties(a);
        a.Property("tag", tag);
        a.Property("value", value);
        a.OptionalProperty("part", partPath, std::string());
    }
};

// Five nodes, Panel, Body, Glass, Hidden and Inner, with a Part on three of them. The layer is
// given once by name and once by number, and Hidden starts inactive, so one asset covers both
// spellings and both states.
const char* PANEL = R"({
  "name": "Panel",
  "layer": "UI",
  "rect": { "anchorMin": [0, 0.25], "anchorMax": [1, 0.75], "pivot": [0, 1],
            "anchoredPosition": [12, -4], "sizeDelta": [-20, 30], "rotation": 15, "scale": [2, 0.5] },
  "components": [ { "type": "Part", "tag": "panel", "value": 3, "part": "Body/Glass" } ],
  "children": [
    { "name": "Body", "layer": 7,
      "components": [ { "type": "Part", "tag": "body", "part": "Glass" },
                      { "type": "Button", "interactable": false, "transition": "Scale" } ],
      "children": [ { "name": "Glass" } ] },
    { "name": "Hidden", "active": false, "components": [ { "type": "Part", "tag": "hidden", "part": "Inner" } ],
      "children": [ { "name": "Inner" } ] }
  ]
})";

class TemplateTest : public testsupport::EngineFixture {
protected:
    // The initialiser list reads the old root before the body replaces it; the other order would
    // save the temporary path.
    TemplateTest() : _oldRoot(Resources::Root()) {
        engine::ComponentRegistry::Register<Part>();
        Resources::SetRoot(dir.path());
        Calls().clear();
    }
    // Runs before the members are destroyed, so Resources stops pointing at dir while dir still
    // exists.
    ~TemplateTest() override { Resources::SetRoot(_oldRoot); }

    // Takes the path as Resources does, without extension: "UI/Panel" becomes UI/Panel.json, and
    // the UI folder is created on the way.
    void Write(const std::string& relative, const std::string& text) {
        auto file = dir.path() / (relative + ".json");
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }

    testsupport::TempDir dir;

private:
    std::filesystem::path _oldRoot;
};

using Calls_t = std::vector<std::string>;

TEST_F(TemplateTest, InstantiateBuildsTheTreeAndWakesItTopDownOnceComplete) {
    Write("UI/Panel", PANEL);
    Node* parent = Node::Create("Root");
    Node* panel = Resources::Instantiate("UI/Panel", parent);
    ASSERT_NE(panel, nullptr);

    EXPECT_EQ(panel->parent(), parent);
    EXPECT_EQ(panel->name, "Panel");
    EXPECT_EQ(panel->layer(), engine::Layers::UI);
    EXPECT_EQ(panel->anchorMin, (Vector2{0, 0.25f}));
    EXPECT_EQ(panel->anchorMax, (Vector2{1, 0.75f}));
    EXPECT_EQ(panel->pivot, (Vector2{0, 1}));
    EXPECT_EQ(panel->anchoredPosition, (Vector2{12, -4}));
    EXPECT_EQ(panel->sizeDelta, (Vector2{-20, 30}));
    EXPECT_FLOAT_EQ(panel->localRotation, 15);
    EXPECT_EQ(panel->localScale, (Vector2{2, 0.5f}));
    ASSERT_EQ(panel->childCount(), 2);
    Node* body = panel->Find("Body");
    EXPECT_EQ(body->layer(), 7);
    EXPECT_EQ(panel->GetComponent<Part>()->value, 3);
    EXPECT_EQ(panel->GetComponent<Part>()->part.get(), panel->Find("Body/Glass"));
    auto* button = body->GetComponent<engine::Button>();
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->interactable());
    EXPECT_EQ(button->transition, engine::Button::Transition::Scale);

    // Every Bind (the inactive node's too, finding its part) before the first Awake; then top-down.
    EXPECT_EQ(Calls(), (Calls_t{"panel.Bind+", "body.Bind+", "hidden.Bind+", "panel.Awake+", "panel.OnEnable",
                                "body.Awake+", "body.OnEnable"}));
    // Hidden is inactive, which is why its Part appears above with a Bind but no Awake or
    // OnEnable.
    EXPECT_FALSE(panel->Find("Hidden")->activeInHierarchy());
}

TEST_F(TemplateTest, TemplatesTextsAndSettingsAreCachedUntilUnloaded) {
    Write("T/A", R"({"name": "First"})");
    Write("T/Text", R"("one")");
    auto first = Resources::LoadTemplate("T/A");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Resources::LoadSettings("T/Text"), json("one"));
    EXPECT_EQ(Resources::LoadText("T/Text"), R"("one")");

    Write("T/A", R"({"name": "Second"})");
    Write("T/Text", R"("two")");
    EXPECT_EQ(Resources::LoadTemplate("T/A"), first);
    EXPECT_EQ(Resources::LoadSettings("T/Text"), json("one"));
    EXPECT_EQ(Resources::LoadText("T/Text"), R"("one")");

    std::vector<std::string> unloaded;
    int all = 0;
    engine::Registration handler =
        Resources::AddUnloadHandler([&] { ++all; }, [&](std::string_view p) { unloaded.emplace_back(p); });
    Resources::Unload("T/A");
    EXPECT_EQ(Resources::LoadTemplate("T/A")->root().name, "Second");
    EXPECT_EQ(Resources::LoadText("T/Text"), R"("one")");
    Resources::UnloadAll();
    EXPECT_EQ(Resources::LoadSettings("T/Text"), json("two"));
    EXPECT_EQ(unloaded, (std::vector<std::string>{"T/A"}));
    EXPECT_EQ(all, 1);

    handler.Remove();
    Resources::UnloadAll();
    EXPECT_EQ(all, 1);
}

TEST_F(TemplateTest, CloneIsIndependentOfItsOriginal) {
    Write("UI/Panel", PANEL);
    Node* original = Resources::Instantiate("UI/Panel");
    // This change exists only in the live tree, not in the asset, so finding it in the copy proves
    // that the clone is taken from the node and not from the file.
    original->Find("Body")->GetComponent<engine::Button>()->SetEnabled(false);
    Node* copy = Resources::Instantiate(*original);
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, original);

    EXPECT_EQ(Template::ToJson(*copy), Template::ToJson(*original));
    EXPECT_FALSE(copy->Find("Body")->GetComponent<engine::Button>()->enabled());
    EXPECT_FALSE(copy->Find("Hidden")->activeSelf());
    // Parts bind into the copy's own tree.
    EXPECT_EQ(copy->GetComponent<Part>()->part.get(), copy->Find("Body/Glass"));

    copy->GetComponent<Part>()->value = 99;
    copy->Find("Body")->name = "Renamed";
    copy->anchoredPosition = {500, 500};
    EXPECT_EQ(original->GetComponent<Part>()->value, 3);
    EXPECT_NE(original->Find("Body"), nullptr);
    EXPECT_EQ(original->anchoredPosition, (Vector2{12, -4}));

    Ref<Node> originalRef = original;
    Ref<Part> copyPart = copy->GetComponent<Part>();
    Node::Destroy(original);
    // Destroy is followed by a frame before the reference is checked, which gives the engine the
    // chance to carry out the removal.
    Frame();
    EXPECT_FALSE(originalRef);
    ASSERT_TRUE(copyPart);
    Calls().clear();
    Frame();
    // The original used the same tags, so any of its parts still running would show up as a
    // repeated entry. Hidden stays silent in the copy too.
    EXPECT_EQ(Calls(), (Calls_t{"panel.Update", "body.Update"}));
}

TEST_F(TemplateTest, SerialisedTreesRoundTripAndLeaveDefaultsOut) {
    Write("UI/Panel", PANEL);
    Node* panel = Resources::Instantiate("UI/Panel");
    json saved = Template::ToJson(*panel);
    // Glass has nothing but default values, so only its name is saved. A newly saved default would
    // break this exact comparison.
    EXPECT_EQ(saved["children"][0]["children"][0], (json{{"name", "Glass"}}));
    EXPECT_EQ(saved["layer"], "UI");

    auto reparsed = Template::FromJson(saved, "memory");
    ASSERT_NE(reparsed, nullptr);
    EXPECT_EQ(reparsed->nodeCount(), 5);
    Node* rebuilt = Resources::Instantiate(*reparsed);
    EXPECT_EQ(Template::ToJson(*rebuilt), saved);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

// Each bad asset logs exactly one error line, which names the file and the fault, and crashes nothing.
TEST_F(TemplateTest, BadTemplatesReportOneErrorNamingTheFile) {
    // Builds 200 nested nodes, n0 to n199. The first loop leaves every object and children array
    // open, the second closes 199 pairs, and the last brace closes n0.
    std::string deep = R"({"name": "n0")";
    for (int i = 1; i < 200; ++i)
        deep += R"(, "children": [{"name": "n)" + std::to_string(i) + "\"";
    for (int i = 1; i < 200; ++i)
        deep += "}]";
    deep += "}";

    struct Case {
        const char* path;
        const char* text;  // nullptr: no file
        bool loads;
        std::vector<std::string> mentions;
    };
    // The Bad/Deep entry stores the pointer from deep.c_str(), so deep must stay alive and
    // unchanged while the cases run. In Bad/Malformed the stray brace stands after 16 characters
    // of the third line, hence column 17.
    const std::vector<Case> cases = {
        {"Bad/Missing", nullptr, false, {"missing template: Bad/Missing"}},
        {"Bad/Malformed",
         "{\n  \"name\": \"A\",\n  \"children\": [ }\n}",
         false,
         {"Bad/Malformed.json", "line 3, column 17"}},
        {"Bad/Empty", "", false, {"Bad/Empty.json", "line 1"}},
        {"Bad/Array", "[1, 2]", false, {"Bad/Array.json", "object"}},
        {"Bad/Unknown",
         R"({"name": "U", "components": [{"type": "NoSuchThing"}]})",
         true,
         {"Bad/Unknown.json", "\"NoSuchThing\""}},
        {"Bad/Active", R"({"name": "A", "active": "yes"})", true, {"Bad/Active.json", "\"active\""}},
        {"Bad/Layer", R"({"name": "A", "layer": "Nowhere"})", true, {"Bad/Layer.json", "Nowhere"}},
        {"Bad/Rect",
         R"({"name": "A", "rect": {"pivot": [1], "rotation": 4}})",
         true,
         {"Bad/Rect.json", "pivot"}},
        {"Bad/Huge", R"({"name": "A", "rect": {"rotation": 1e300}})", true, {"Bad/Huge.json", "rotation"}},
        {"Bad/Child",
         R"({"name": "A", "children": [5, {"name": "B"}]})",
         true,
         {"Bad/Child.json", "child 0"}},
        {"Bad/Prop",
         R"({"name": "A", "components": [{"type": "Part", "value": "x", "tag": "kept"}]})",
         true,
         {"Bad/Prop.json", "\"value\"", "Part"}},
        {"Bad/Deep", deep.c_str(), true, {"Bad/Deep.json", "deeper than"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        if (c.text) Write(c.path, c.text);
        log.Clear();
        Node* n = Resources::Instantiate(c.path);
        // A fault in the JSON syntax or a root that is no object gives no node; a fault in one
        // member still gives a tree.
        EXPECT_EQ(n != nullptr, c.loads);
        ASSERT_EQ(log.Count(engine::LogLevel::Error), 1);
        for (const auto& m : c.mentions)
            EXPECT_TRUE(log.Contains(m)) << log.Entries()[0].message;
        // A template that loaded keeps its faults to that one report.
        if (c.loads) {
            // The log is not cleared before this second use, so the count stays at 1 only if the
            // fault is not reported again.
            Resources::Instantiate(c.path);
            EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
            Node::DestroyImmediate(n);
        }
    }
    // The good members of a component with one bad member still apply.
    Node* prop = Resources::Instantiate("Bad/Prop");
    EXPECT_EQ(prop->GetComponent<Part>()->tag, "kept");
    // The string "x" cannot become an int, so value keeps its default of 0.
    EXPECT_EQ(prop->GetComponent<Part>()->value, 0);
    EXPECT_EQ(prop->childCount(), 0);
    // The entry 5 is skipped and the node B after it is kept, so one bad child does not cost its
    // siblings.
    EXPECT_EQ(Resources::Instantiate("Bad/Child")->childCount(), 1);
}

}  // namespace
