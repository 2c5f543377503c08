#pragma once
// Lists of configuration records by class, read from the file "Config/Bean/" + the class's key and
// cached until unloaded. The key is the namespace-qualified class name with "." between the parts
// ("torqly.ItemBean"); a variant turns every "Bean" in it into variant + "Bean" ("torqly.ItemHardBean").
// Class-wide; main thread only.
//
// The files hold serialized lists of records; the layer that owns the serializer installs the reader
// that decodes them (SetReader) at start-up. Records are handed out as shared pointers to const
// records: unloading empties the cached list in place, so views taken earlier then see empty slots.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "framework/pool/TypeName.h"
#include "framework/res/IConfigBean.h"

namespace quorin {

// A read of records whose load failed: nothing is cached under the key.
class ConfigError : public std::out_of_range {
public:
    using std::out_of_range::out_of_range;
};

class ConfigHelper {
public:
    using Records = std::vector<std::shared_ptr<IConfigBean>>;
    using BeanFactory = std::function<std::shared_ptr<IConfigBean>()>;
    // Decodes one file into the records it lists, each object made by `make` and then filled.
    // Throws on anything it cannot read.
    using Reader = std::function<Records(std::span<const std::uint8_t> bytes, const BeanFactory& make)>;

    // A read-only view of the cached records of one key.
    template <class T>
    class View {
    public:
        View() = default;
        explicit View(std::shared_ptr<const Records> records) : _records(std::move(records)) {}
        std::size_t size() const { return _records ? _records->size() : 0; }
        bool empty() const { return size() == 0; }
        // nullptr once the records were unloaded. i below size().
        std::shared_ptr<const T> operator[](std::size_t i) const {
            return std::dynamic_pointer_cast<const T>((*_records)[i]);
        }

    private:
        std::shared_ptr<const Records> _records;
    };

    static void SetReader(Reader reader);

    // Reads and caches the records of T (and variant) unless they are cached. A failure logs
    // "[ConfigHelper] LoadConfig<key>, reason" and caches nothing.
    template <class T>
    static void LoadConfig(std::string_view variant = {}) {
        static_assert(std::is_base_of_v<IConfigBean, T>, "configuration records derive from IConfigBean");
        Load(
            GetTypeName<T>(variant), [] { return std::make_shared<T>(); },
            [](const IConfigBean& bean) { return dynamic_cast<const T*>(&bean) != nullptr; });
    }

    // The records, loaded on first use. Throws ConfigError when they could not be loaded.
    template <class T>
    static View<T> GetConfig(std::string_view variant = {}) {
        LoadConfig<T>(variant);
        return View<T>(Find(GetTypeName<T>(variant)));
    }
    // The record at index, or nullptr with the error "[ConfigHelper] GetConfig<Name>, index:i, maxCount:n"
    // for an index outside the list. Throws ConfigError when the records could not be loaded.
    template <class T>
    static std::shared_ptr<const T> GetConfig(int index, std::string_view variant = {}) {
        View<T> view = GetConfig<T>(variant);
        if (index < 0 || static_cast<std::size_t>(index) >= view.size()) {
            LogIndexError(ShortTypeName<T>(), index, view.size());
            return nullptr;
        }
        return view[static_cast<std::size_t>(index)];
    }
    // The number of records, loaded on first use. Throws ConfigError when they could not be loaded.
    template <class T>
    static std::size_t GetConfigCount(std::string_view variant = {}) {
        return GetConfig<T>(variant).size();
    }

    // Empties the cached records of T (and variant) and forgets them.
    template <class T>
    static void UnloadConfig(std::string_view variant = {}) {
        Unload(GetTypeName<T>(variant));
    }
    static void UnloadAllConfig();

    // The cache key of T and variant (see above).
    template <class T>
    static std::string GetTypeName(std::string_view variant = {}) {
        return TypeKey(FullTypeName<T>(), variant);
    }

    // Forgets the cache; the reader stays.
    static void ResetForTests();

private:
    static constexpr std::string_view _configPath = "Config/Bean/";

    static std::string TypeKey(std::string_view fullName, std::string_view variant);
    static void Load(const std::string& key, const BeanFactory& make,
                     const std::function<bool(const IConfigBean&)>& isRecord);
    static std::shared_ptr<const Records> Find(const std::string& key);
    static void Unload(const std::string& key);
    static void LogIndexError(const std::string& shortName, int index, std::size_t count);
};

}  // namespace quorin
