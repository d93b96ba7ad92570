// The save-record reader. A record it accepts must come back the same through a write
// and a second read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "game/settings/SaveManager.h"

using game::settings::SaveManager;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto save = SaveManager::Deserialize(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!save) return 0;
    const std::string once = SaveManager::Serialize(*save);
    const auto again = SaveManager::Deserialize(once);
    if (!again || SaveManager::Serialize(*again) != once) abort();
    return 0;
}
