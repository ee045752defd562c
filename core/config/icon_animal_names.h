// The localised names of the 21 icon animals. Names of 0 to 16 follow the interface
// language; the Japanese and Korean names of 17 to 20 follow the device's system language.
#pragma once

#include <string_view>

#include "core/localisation/mrx_language.h"
#include "platform/device.h"

namespace zt::core {

inline constexpr int kIconAnimalCount = 21;

// "No name" for a number outside 0 to 20.
std::string_view IconAnimalName(int iconNumber, MRXLanguage interfaceLanguage,
                                platform::SystemLanguage systemLanguage);

}  // namespace zt::core
