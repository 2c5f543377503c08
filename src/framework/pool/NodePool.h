#pragma once
// Pools of scene items, one per item class (NodePool<T>::instance()), each with one sub-pool
// (NPool) per template name. Returned items are parked deactivated under NodePoolRoot and handed
// out again after 0.05 s of pool clock. Pop neither activates an item nor gives it a parent: the
// caller does both. The facade NodePool<> offers the class-parameterised operations:
//   NodePool<>::InitPool<Screw>("Prefabs");  Screw* s = NodePool<>::Pop<Screw>();

#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/Log.h"
#include "engine/Node.h"
#include "framework/pool/BasePool.h"
#include "framework/pool/NodeFactory.h"
#include "framework/pool/NodePoolRoot.h"
#include "framework/pool/NodeRecycleItem.h"
#include "framework/pool/PoolArena.h"

namespace quorin {

// A failed use of a pool whose template was never initialised.
class PoolUninitError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

template <class T = void>
class NodePool final : public IPool<T> {
    static_assert(std::is_base_of_v<NodeRecycleItem, T>, "scene pools hold NodeRecycleItem classes");

public:
    // The sub-pool of one template.
    class NPool final : public BasePool<T> {
    public:
        // The hidden copy of a template given as a live object; absent for templates by path.
        engine::Ref<engine::Node> tempTemplate;

        // Skips items that were destroyed while parked.
        T* Pop() override {
            for (;;) {
                T* item = BasePool<T>::Pop();
                if (item && !item->isDestroying() && item->node() && !item->node()->isDestroying())
                    return item;
            }
        }
        void Dispose() override {
            BasePool<T>::Dispose();
            if (engine::Node* copy = tempTemplate.get()) engine::Node::Destroy(copy);
            tempTemplate.reset();
        }

    protected:
        float ITEM_FREEZE_TIME() const override { return 0.05f; }
        void OnItemRecycle(T* item) override {
            NodePoolRoot* root = NodePoolRoot::existing();
            if (!item || item->isDestroying() || !item->node() || item->node()->isDestroying() || !root ||
                !root->node() || root->node()->isDestroying())
                return;
            item->node()->SetParent(root->node(), false);
            item->node()->SetActive(false);
        }
    };

    NodePool() : tName(ShortTypeName<T>()) {
        if (NodePoolRoot* root = NodePoolRoot::instance()) root->RegisterPool(this);
    }

    // The short class name of T: the default template name.
    const std::string tName;

    static NodePool& instance() {
        InstanceSlot& slot = Slot();
        if (!slot.pool || slot.generation != PoolArena::generation()) {
            slot.pool = PoolArena::Make<NodePool<T>>();
            slot.generation = PoolArena::generation();
        }
        return *slot.pool;
    }

    bool IsInited() const { return IsInited(tName); }
    bool IsInited(const std::string& name) const { return pools.count(name) > 0; }

    NodePool& Init(const std::string& directory) { return Init(tName, directory); }
    // Template by resource path directory + "/" + name; loads it once per name.
    NodePool& Init(const std::string& name, const std::string& directory) {
        if (IsInited(name)) return *this;
        std::string path = directory + "/" + name;
        if (!NodeFactory::Exists(path))
            throw std::invalid_argument("[" + name + "] " + path + " template is null");
        NPool& sub = AddSubPool(name);
        sub.Init([name, path]() -> T* {
            engine::Node* clone = NodeFactory::Instantiate(path, nullptr);
            if (!clone) throw std::runtime_error("[" + name + "] " + path + " template is null");
            clone->name = name;
            return ComponentOf(*clone, name);
        });
        return *this;
    }
    // Template given as a live object: cloned once into a hidden, deactivated copy under the root.
    NodePool& Init(const T& templateItem) {
        const engine::Node* original = templateItem.node();
        if (!original) throw std::invalid_argument("[" + tName + "] the template has no node");
        std::string name = original->name;
        if (IsInited(name)) return *this;
        NodePoolRoot* root = NodePoolRoot::instance();
        if (!root) throw std::logic_error("[NodePool][" + tName + "] no scene for the pool root");
        engine::Node* copy = NodeFactory::Clone(*original, root->node());
        if (!copy) throw std::runtime_error("[" + name + "] the template could not be cloned");
        copy->name = name;
        copy->SetParent(root->node(), false);
        copy->SetActive(false);
        NPool& sub = AddSubPool(name);
        sub.tempTemplate = copy;
        engine::Ref<engine::Node> copyRef = copy;
        sub.Init([name, copyRef]() -> T* {
            engine::Node* source = copyRef.get();
            if (!source) throw std::runtime_error("[" + name + "] the template copy is gone");
            engine::Node* clone = NodeFactory::Clone(*source, nullptr);
            if (!clone) throw std::runtime_error("[" + name + "] the template could not be cloned");
            clone->name = source->name;
            return ComponentOf(*clone, name);
        });
        return *this;
    }

    NodePool& Prepare(int count) { return Prepare(tName, count); }
    // Only logs for a name without sub-pool.
    NodePool& Prepare(const std::string& name, int count) {
        if (NPool* sub = Find(name)) {
            sub->Prepare(count);
        } else {
            Log("[Prepare] " + name + ", this pool is uninit");
        }
        return *this;
    }

    T* Pop() override { return Pop(tName); }
    T* Pop(const std::string& name) {
        NPool* sub = Find(name);
        if (!sub) {
            std::string info = "[Pop] " + name + ", this pool is uninit";
            LogError(info);
            throw PoolUninitError(info);
        }
        return sub->Pop();
    }

    // By the item's node name. Absent, destroyed or already recycled items: false, no log line.
    bool Push(T* item) override {
        if (!item || item->isDestroying() || !item->node() || item->isRecycled) return false;
        const std::string& name = item->node()->name;
        if (NPool* sub = Find(name)) return sub->Push(item);
        std::string info = "[Push] " + name + ", this pool is uninit";
        LogError(info);
        throw PoolUninitError(info);
    }
    bool Push(IRecycleable* item) override { return Push(dynamic_cast<T*>(item)); }

    // Destroys the parked items of every sub-pool; sub-pools and templates stay.
    void DestroyAllItemCache() override {
        for (auto& [name, sub] : pools)
            sub->DestroyAllItemCache();
    }
    // Disposes every sub-pool and empties the name table; the pool can be initialised again.
    void ClearAllSubPools() {
        for (auto& [name, sub] : pools)
            sub->Dispose();
        pools.clear();
    }
    void Dispose() override {
        ClearAllSubPools();
        InstanceSlot& slot = Slot();
        if (slot.pool == this) slot.pool = nullptr;
        if (NodePoolRoot* root = NodePoolRoot::existing()) root->DeregisterPool(this);
    }
    void FreeItem(IRecycleable* /*item*/) override {}

    // Both write an ordinary log line "[NodePool][" + tName + "] " + info.
    void Log(const std::string& info) const { engine::Log::Info("[NodePool][" + tName + "] " + info); }
    void LogError(const std::string& info) const { engine::Log::Info("[NodePool][" + tName + "] " + info); }

    // The sub-pools by template name.
    std::unordered_map<std::string, NPool*> pools;

private:
    struct InstanceSlot {
        NodePool<T>* pool = nullptr;
        std::uint64_t generation = 0;
    };
    static InstanceSlot& Slot() {
        static InstanceSlot slot;
        return slot;
    }
    NPool* Find(const std::string& name) const {
        auto it = pools.find(name);
        return it == pools.end() ? nullptr : it->second;
    }
    NPool& AddSubPool(const std::string& name) {
        _subPools.push_back(std::make_unique<NPool>());
        NPool* sub = _subPools.back().get();
        pools[name] = sub;
        return *sub;
    }
    static T* ComponentOf(engine::Node& clone, const std::string& name) {
        T* item = clone.GetComponent<T>();
        if (!item) {
            engine::Node::Destroy(&clone);
            throw std::runtime_error("[" + name + "] the template has no " + ShortTypeName<T>() +
                                     " component");
        }
        return item;
    }

    // Every sub-pool ever made: a cleared sub-pool still takes back the items it handed out.
    std::vector<std::unique_ptr<NPool>> _subPools;
};

// The facade.
template <>
class NodePool<void> {
public:
    template <class T>
    static NodePool<T>& InitPool(const std::string& directory) {
        return NodePool<T>::instance().Init(directory);
    }
    template <class T>
    static NodePool<T>& InitPool(const std::string& name, const std::string& directory) {
        return NodePool<T>::instance().Init(name, directory);
    }
    template <class T>
    static NodePool<T>& InitPool(const T& templateItem) {
        return NodePool<T>::instance().Init(templateItem);
    }
    template <class T>
    static NodePool<T>& Prepare(int count) {
        return NodePool<T>::instance().Prepare(count);
    }
    template <class T>
    static NodePool<T>& Prepare(const std::string& name, int count) {
        return NodePool<T>::instance().Prepare(name, count);
    }
    template <class T>
    static T* Pop() {
        return NodePool<T>::instance().Pop();
    }
    template <class T>
    static T* Pop(const std::string& name) {
        return NodePool<T>::instance().Pop(name);
    }
    static void ClearAllItemCache() {
        if (NodePoolRoot* root = NodePoolRoot::instance()) root->ClearAllNodePoolItemCache();
    }
    static void ClearAllPool() {
        if (NodePoolRoot* root = NodePoolRoot::instance()) root->ClearAllPool();
    }
};

}  // namespace quorin
