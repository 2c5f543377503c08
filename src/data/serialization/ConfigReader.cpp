/*
 * Decodes one table file into records built by the caller's factory, and registers that function
 * with ConfigHelper.
 */
#include "data/serialization/ConfigReader.h"

#include <stdexcept>

#include "data/serialization/SerializeUtil.h"

namespace torqly {

quorin::ConfigHelper::Records ReadConfigRecords(std::span<const std::uint8_t> bytes,
                                                const quorin::ConfigHelper::BeanFactory& make) {
    quorin::ConfigHelper::Records records;
    // The class of the records comes from a first object, which becomes the first record.
    std::shared_ptr<quorin::IConfigBean> next = make();
    auto* first = dynamic_cast<Serializable*>(next.get());
    // A null object from the factory ends here too, as the cast of null gives null.
    if (!first) throw std::invalid_argument("the record class cannot be read from a file");
    const RecordClass& item = first->Class();
    bool read = SerializeUtil::DeserializeListInto(bytes, true, item, [&]() -> Serializable& {
        // The object made to learn the class is used up first; make runs again only for later
        // items.
        if (!next) next = make();
        auto* record = dynamic_cast<Serializable*>(next.get());
        if (!record || &record->Class() != &item) throw std::logic_error("the record factory changed class");
        // The list takes ownership before the item is filled; the raw pointer stays valid because
        // the object itself does not move.
        records.push_back(std::move(next));
        next.reset();
        return *record;
    });
    if (!read) throw SerializeError("the file holds no list");
    return records;
}

void InstallConfigReader() {
    quorin::ConfigHelper::SetReader(ReadConfigRecords);
}

}  // namespace torqly
