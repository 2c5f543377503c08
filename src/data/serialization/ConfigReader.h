#pragma once
// The reader ConfigHelper decodes its table config files with: each file holds one scrambled
// List<T> of records of the requested class, in SerializeUtil's binary form. A configuration
// record class derives from both quorin::IConfigBean and Serializable, and its RecordClass name is
// the class name the files carry.

#include <cstdint>
#include <span>

#include "framework/res/ConfigHelper.h"

namespace torqly {

// Installs ReadConfigRecords as ConfigHelper's reader. Called once at start-up.
void InstallConfigReader();

// The records of one file, each made by `make` and filled. Throws SerializeError for a file that is
// not a List of make's class (InvalidCastError for a list of another class) and std::invalid_argument
// for a class that is not Serializable.
quorin::ConfigHelper::Records ReadConfigRecords(std::span<const std::uint8_t> bytes,
                                                const quorin::ConfigHelper::BeanFactory& make);

}  // namespace torqly
