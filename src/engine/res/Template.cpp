/*
 * Turns JSON into immutable templates, builds live node trees from them, and copies or serialises
 * live trees. Parse hands its JSON to FromJson, whose Parser fills TemplateNode records
 * recursively and trial-loads the properties of each component, so that members that throw are
 * dropped before Build loads them for real. Build and Clone each construct a detached tree
 * recursively and call BindTree once on the finished root. NodeToJson writes the member names that
 * ParseNode reads and leaves out defaults, which parsing fills in again.
 */
#include "engine/res/Template.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

#include "core/Log.h"
#include "engine/ComponentRegistry.h"
#include "engine/Layers.h"
#include "engine/Node.h"

namespace engine {
namespace {

using nlohmann::json;

// 1-based line and column of a byte offset as nlohmann reports it (the last byte read).
void LineAndColumn(std::string_view text, std::size_t byte, std::size_t& line, std::size_t& column) {
    std::size_t end = std::min(byte, text.size());
    std::size_t pos = end > 0 ? end - 1 : 0;
    line = 1;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < pos; ++i) {
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    column = pos - lineStart + 1;
}

// Takes the file name up to its first dot: "Dialog/Menu.ui.json" gives "Menu". Without a slash,
// find_last_of returns npos, and npos + 1 wraps to 0, which keeps the whole string.
std::string Stem(const std::string& source) {
    std::string s = source.substr(source.find_last_of('/') + 1);
    return s.substr(0, s.find('.'));
}

// A number that fits a float (narrowing a larger double is undefined behaviour).
bool ReadFloat(const json& v, float& out) {
    if (!v.is_number()) return false;
    double d = v.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return false;
    out = static_cast<float>(d);
    return true;
}

bool ReadVector(const json& v, Vector2& out) {
    // Read into a local first, so that a good x followed by a bad y leaves the caller's default
    // whole.
    Vector2 r;
    if (!v.is_array() || v.size() != 2 || !ReadFloat(v[0], r.x) || !ReadFloat(v[1], r.y)) return false;
    out = r;
    return true;
}

json WriteVector(Vector2 v) {
    return json::array({v.x, v.y});
}

// Whether a fresh component of the type takes these properties without throwing.
bool LoadsCleanly(const std::string& type, const json& properties, std::string& what) {
    // The scratch node owns the component, so both vanish on return, whatever state a failed Load
    // left behind.
    auto scratch = Node::CreateDetached("probe");
    auto component = ComponentRegistry::Create(type);
    // A type that cannot be created counts as a failure too, with `what` left as it was.
    if (!component) return false;
    Component* raw = scratch->AddComponentOwned(std::move(component), false);
    try {
        raw->Load(properties);
        return true;
    } catch (const std::exception& e) {
        what = e.what();
        return false;
    }
}

// Walks the JSON depth first and fills each TemplateNode in place. A fault is logged with the path
// of its node and the field keeps its default, so parsing goes on. nodeCount runs across the whole
// recursion and is read once ParseNode has returned for the root.
class Parser {
public:
    explicit Parser(std::string source) : _source(std::move(source)) {}

    int nodeCount = 0;

    void ParseNode(const json& j, TemplateNode& out, const std::string& parentPath, int depth) {
        ++nodeCount;
        // An empty parent path marks the root, whose name falls back to the stem of the source;
        // other nodes fall back to "Node".
        bool isRoot = parentPath.empty();
        out.name = isRoot ? Stem(_source) : "Node";
        auto name = j.find("name");
        std::string path;
        if (name != j.end() && name->is_string()) {
            out.name = name->get<std::string>();
            path = isRoot ? out.name : parentPath + "/" + out.name;
        } else {
            // The path is built from the fallback name before the error is logged, so that the
            // line can still point at the node.
            path = isRoot ? out.name : parentPath + "/" + out.name;
            Error(path, name == j.end() ? "member \"name\" is missing" : "member \"name\" must be a string");
        }

        if (auto it = j.find("active"); it != j.end()) {
            if (it->is_boolean()) {
                out.active = it->get<bool>();
            } else {
                Error(path, "member \"active\" must be true or false");
            }
        }
        if (auto it = j.find("layer"); it != j.end()) ParseLayer(*it, out, path);
        if (auto it = j.find("rect"); it != j.end()) ParseRect(*it, out, path);
        if (auto it = j.find("components"); it != j.end()) ParseComponents(*it, out, path);
        if (auto it = j.find("children"); it != j.end()) {
            if (!it->is_array()) {
                // The root has depth 0, so with a limit of 128 the levels 0 to 127 are kept. A
                // node at depth 127 has its children reported and skipped, while an empty array
                // there passes without an error.
                Error(path, "member \"children\" must be an array");
            } else if (!it->empty() && depth + 1 >= Template::MAX_DEPTH) {
                Error(path, "children nested deeper than " + std::to_string(Template::MAX_DEPTH) +
                                " levels are skipped");
            } else {
                out.children.reserve(it->size());
                for (std::size_t i = 0; i < it->size(); ++i) {
                    const json& child = (*it)[i];
                    if (!child.is_object()) {
                        Error(path, "child " + std::to_string(i) + " must be an object; skipped");
                        continue;
                    }
                    // The child is parsed in place. The reference stays valid because the
                    // recursion adds only to the child's own list, and this list grows again only
                    // after ParseNode has returned.
                    out.children.emplace_back();
                    ParseNode(child, out.children.back(), path, depth + 1);
                }
            }
        }
    }

    void Error(const std::string& nodePath, const std::string& message) const {
        Log::Error("[Resources] template " + _source + ", node " + nodePath + ": " + message);
    }

private:
    // Accepts both forms that NodeToJson writes, a layer name or an integer index below
    // Layers::Count. A number written as 3.0 is a float to the JSON library and is refused. After
    // a fault the layer keeps its default of 0.
    void ParseLayer(const json& v, TemplateNode& out, const std::string& path) {
        if (v.is_string()) {
            int layer = Layers::NameToLayer(v.get<std::string>());
            if (layer < 0) {
                Error(path, "unknown layer \"" + v.get<std::string>() + "\"");
            } else {
                out.layer = layer;
            }
        } else if (v.is_number_integer() && v.get<long long>() >= 0 && v.get<long long>() < Layers::Count) {
            out.layer = v.get<int>();
        } else {
            Error(path, "member \"layer\" must be a layer name or a number from 0 to 31");
        }
    }

    void ParseRect(const json& rect, TemplateNode& out, const std::string& path) {
        if (!rect.is_object()) {
            Error(path, "member \"rect\" must be an object");
            return;
        }
        struct Field {
            const char* key;
            Vector2* target;
        };
        // Pairs each member with the field it fills. An absent member is skipped silently; a
        // faulty one is reported and leaves its field at the default, and the loop goes on to the
        // others.
        for (Field f : {Field{"anchorMin", &out.anchorMin}, Field{"anchorMax", &out.anchorMax},
                        Field{"pivot", &out.pivot}, Field{"anchoredPosition", &out.anchoredPosition},
                        Field{"sizeDelta", &out.sizeDelta}, Field{"scale", &out.scale}}) {
            auto it = rect.find(f.key);
            if (it == rect.end()) continue;
            if (!ReadVector(*it, *f.target))
                Error(path, std::string("rect member \"") + f.key + "\" must be [x, y]");
        }
        if (auto it = rect.find("rotation"); it != rect.end()) {
            if (!ReadFloat(*it, out.rotation)) Error(path, "rect member \"rotation\" must be a number");
        }
    }

    void ParseComponents(const json& list, TemplateNode& out, const std::string& path) {
        if (!list.is_array()) {
            Error(path, "member \"components\" must be an array");
            return;
        }
        for (std::size_t i = 0; i < list.size(); ++i) {
            const json& c = list[i];
            auto type = c.is_object() ? c.find("type") : c.end();
            // The order of these tests matters: the iterator is dereferenced only once c is known
            // to be an object and "type" was found in it.
            if (!c.is_object() || type == c.end() || !type->is_string()) {
                Error(path, "component " + std::to_string(i) + " needs a \"type\" string; skipped");
                continue;
            }
            std::string typeName = type->get<std::string>();
            if (!ComponentRegistry::IsRegistered(typeName)) {
                Error(path, "unknown component type \"" + typeName + "\"; skipped");
                continue;
            }
            // "type" selects the component and is kept apart, so Load receives only the remaining
            // members.
            TemplateNode::ComponentSpec spec{typeName, json::object()};
            for (auto it = c.begin(); it != c.end(); ++it)
                if (it.key() != "type") spec.properties[it.key()] = it.value();
            // This only trims the properties: the component itself is added even when all of them
            // are refused.
            CheckProperties(spec, path);
            out.components.push_back(std::move(spec));
        }
    }

    // A property of the wrong type would make Load throw on every instantiation: find the members
    // that fail on their own and drop them, so the rest still applies.
    void CheckProperties(TemplateNode::ComponentSpec& spec, const std::string& path) {
        std::string what;
        if (LoadsCleanly(spec.type, spec.properties, what)) return;
        // The trials below overwrite `what`, so the message of the first failure is kept for the
        // error line.
        std::string firstWhat = what;
        std::vector<std::string> bad;
        for (auto it = spec.properties.begin(); it != spec.properties.end(); ++it) {
            json single = json::object();
            single[it.key()] = it.value();
            if (!LoadsCleanly(spec.type, single, what)) bad.push_back(it.key());
        }
        // Erasing inside the loop above would invalidate its iterator, so the keys are collected
        // first and removed here.
        for (const auto& key : bad)
            spec.properties.erase(key);
        std::string names;
        for (const auto& key : bad)
            names += (names.empty() ? "\"" : ", \"") + key + "\"";
        // Members that load alone can still throw together. If "a" and "b" each pass but fail as a
        // pair, `bad` is empty, this second trial fails as well, and the whole set is dropped and
        // reported as "all".
        if (!LoadsCleanly(spec.type, spec.properties, what)) {
            spec.properties = json::object();
            names = "all";
        }
        Error(path, "component " + spec.type + ": skipped properties " + names + " (" + firstWhat + ")");
    }

    std::string _source;
};

void ApplyRect(Node& n, const TemplateNode& t) {
    n.anchorMin = t.anchorMin;
    n.anchorMax = t.anchorMax;
    n.pivot = t.pivot;
    n.anchoredPosition = t.anchoredPosition;
    n.sizeDelta = t.sizeDelta;
    n.localRotation = t.rotation;
    n.localScale = t.scale;
}

// Builds one node and, recursively, its subtree. BindTree is left to Build, because it is called
// once on the root of the complete tree.
std::unique_ptr<Node> BuildNode(const TemplateNode& t, const std::string& source) {
    auto n = Node::CreateDetached(t.name);
    n->SetActive(t.active);
    n->SetLayer(t.layer);
    ApplyRect(*n, t);
    for (const auto& spec : t.components) {
        auto component = ComponentRegistry::Create(spec.type);
        // Parsing already skipped unregistered types, but the registry is asked anew on each
        // build, so a refusal is handled here as well.
        if (!component) {
            Log::Error("[Resources] template " + source + ", node " + n->GetPath() +
                       ": unknown component type \"" + spec.type + "\"; skipped");
            continue;
        }
        Component* raw = n->AddComponentOwned(std::move(component), false);
        // The component is on the node before Load runs, so one that throws stays there with
        // whatever it had read by then.
        try {
            raw->Load(spec.properties);
        } catch (const std::exception& e) {
            Log::Error("[Resources] template " + source + ", node " + n->GetPath() + ": component " +
                       spec.type + " failed to load its properties (" + e.what() + ")");
        }
    }
    for (const auto& child : t.children)
        n->Attach(BuildNode(child, source), n.get());
    return n;
}

// Copies the node's fields directly; only the components pass through JSON, by Save and then Load.
// As in BuildNode, binding is left to the caller.
std::unique_ptr<Node> CloneNode(const Node& o) {
    auto n = Node::CreateDetached(o.name);
    n->SetActive(o.activeSelf());
    n->SetLayer(o.layer());
    n->anchorMin = o.anchorMin;
    n->anchorMax = o.anchorMax;
    n->pivot = o.pivot;
    n->anchoredPosition = o.anchoredPosition;
    n->sizeDelta = o.sizeDelta;
    n->localRotation = o.localRotation;
    n->localScale = o.localScale;
    json properties;
    for (const auto& c : o.components()) {
        // Components that are being destroyed are not copied, and neither are such children
        // further down.
        if (c->isDestroying()) continue;
        auto copy = ComponentRegistry::Create(c->TypeName());
        if (!copy) {
            Log::Error("[Resources] cannot clone component " + std::string(c->TypeName()) + " of " +
                       o.GetPath() + ": the type is not registered");
            continue;
        }
        Component* raw = n->AddComponentOwned(std::move(copy), false);
        // Start from an empty object for each component, or members saved by the previous one
        // would reach the next Load.
        properties = json::object();
        // One try covers both steps: when Save throws, Load is not run and the new component stays
        // on the node as created.
        try {
            c->Save(properties);
            raw->Load(properties);
        } catch (const std::exception& e) {
            Log::Error("[Resources] cloning component " + std::string(c->TypeName()) + " of " + o.GetPath() +
                       " failed (" + e.what() + ")");
        }
    }
    for (int i = 0; i < o.childCount(); ++i) {
        const Node* child = o.GetChild(i);
        if (child->isDestroying()) continue;
        n->Attach(CloneNode(*child), n.get());
    }
    return n;
}

json NodeToJson(const Node& n) {
    json j = json::object();
    j["name"] = n.name;
    if (!n.activeSelf()) j["active"] = false;
    if (n.layer() != 0) {
        std::string layerName = Layers::LayerToName(n.layer());
        // The name is written only if it maps back to this very layer. A layer without a name, or
        // one whose name resolves to another index, is written as a number, so that ParseLayer
        // restores the same value.
        if (!layerName.empty() && Layers::NameToLayer(layerName) == n.layer()) {
            j["layer"] = layerName;
        } else {
            j["layer"] = n.layer();
        }
    }
    // The comparison values come from a default TemplateNode, the same defaults ParseNode starts
    // from, so a member left out here reads back unchanged.
    const TemplateNode defaults;
    json rect = json::object();
    auto vec = [&](const char* key, Vector2 value, Vector2 def) {
        if (!(value == def)) rect[key] = WriteVector(value);
    };
    vec("anchorMin", n.anchorMin, defaults.anchorMin);
    vec("anchorMax", n.anchorMax, defaults.anchorMax);
    vec("pivot", n.pivot, defaults.pivot);
    vec("anchoredPosition", n.anchoredPosition, defaults.anchoredPosition);
    vec("sizeDelta", n.sizeDelta, defaults.sizeDelta);
    // Exact comparison is intended to catch every difference: a rotation is omitted only when it
    // equals the default.
    if (n.localRotation != defaults.rotation) rect["rotation"] = n.localRotation;
    vec("scale", n.localScale, defaults.scale);
    if (!rect.empty()) j["rect"] = std::move(rect);

    json components = json::array();
    for (const auto& c : n.components()) {
        if (c->isDestroying()) continue;
        json p = json::object();
        // There is no try here, unlike in CloneNode: an exception from Save reaches the caller of
        // ToJson.
        c->Save(p);
        // Set after Save, so that the registered type name wins over a property that is also
        // called "type".
        p["type"] = std::string(c->TypeName());
        components.push_back(std::move(p));
    }
    if (!components.empty()) j["components"] = std::move(components);

    json children = json::array();
    for (int i = 0; i < n.childCount(); ++i)
        if (!n.GetChild(i)->isDestroying()) children.push_back(NodeToJson(*n.GetChild(i)));
    if (!children.empty()) j["children"] = std::move(children);
    return j;
}

}  // namespace

// A syntax error ends here with its position; the shape of the document is judged by FromJson.
std::shared_ptr<const Template> Template::Parse(std::string_view text, std::string source) {
    json parsed;
    try {
        parsed = json::parse(text);
    } catch (const json::parse_error& e) {
        std::size_t line = 0, column = 0;
        LineAndColumn(text, e.byte, line, column);
        Log::Error("[Resources] malformed template " + source + " at line " + std::to_string(line) +
                   ", column " + std::to_string(column) + ": " + e.what());
        return nullptr;
    }
    return FromJson(parsed, std::move(source));
}

std::shared_ptr<const Template> Template::FromJson(const json& j, std::string source) {
    if (!j.is_object()) {
        Log::Error("[Resources] template " + source + ": the top level must be a JSON object");
        return nullptr;
    }
    auto t = std::make_shared<Template>();
    // The parser works on its own copy of the source name, so the original can be moved into the
    // template below.
    Parser parser(source);
    parser.ParseNode(j, t->_root, "", 0);
    t->_nodeCount = parser.nodeCount;
    t->_source = std::move(source);
    // The template is filled while still mutable and leaves as a pointer to const, which is what
    // lets several owners share it.
    return t;
}

json Template::ToJson(const Node& node) {
    return NodeToJson(node);
}

// Leaves the template unchanged, so it can be called repeatedly, and each call returns a separate
// tree.
std::unique_ptr<Node> Template::Build() const {
    auto root = BuildNode(_root, _source);
    // Bind last, when all nodes are attached and the components have been through Load.
    root->BindTree();
    return root;
}

std::unique_ptr<Node> Template::Clone(const Node& original) {
    auto root = CloneNode(original);
    root->BindTree();
    return root;
}

}  // namespace engine
