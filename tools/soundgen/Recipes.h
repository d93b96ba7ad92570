#pragma once
#include <functional>
#include <string>
#include <vector>

#include "tools/soundgen/Synth.h"

namespace tools::soundgen {

struct Recipe {
    std::string name;  // the asset name: "sound:NAME" loads NAME.wav
    bool loop = false;  // made to loop seamlessly
    std::function<Sound()> make;
};

// Every sound the game uses, in a fixed order.
const std::vector<Recipe>& Recipes();

}  // namespace tools::soundgen
