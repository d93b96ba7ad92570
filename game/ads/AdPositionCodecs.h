/*
 * Pairs the enumerators of the two advert position enums with the text that stands for them, so
 * that fields of these types can be registered by name. AdsManager.cpp includes it ahead of its
 * type registration, which has one field of each enum.
 */
#pragma once
// The scene names of the advert position enums (source-only: for the .cpp files that
// register fields of these types).
#include "engine/core/FieldCodecs.h"
#include "engine/core/Reflection.h"
#include "game/ads/AdsManager.h"

// The strings repeat the enumerators' own spelling, so the top left corner is "TOP_LEFT" for a
// native advert and "TopLeft" for a banner.
KINETIC_ENUM(game::ads::NativePosition, {game::ads::NativePosition::ABSOLUTE, "ABSOLUTE"},
             {game::ads::NativePosition::TOP_LEFT, "TOP_LEFT"}, {game::ads::NativePosition::TOP_CENTER, "TOP_CENTER"},
             {game::ads::NativePosition::TOP_RIGHT, "TOP_RIGHT"},
             {game::ads::NativePosition::MIDDLE_LEFT, "MIDDLE_LEFT"},
             {game::ads::NativePosition::MIDDLE_CENTER, "MIDDLE_CENTER"},
             {game::ads::NativePosition::MIDDLE_RIGHT, "MIDDLE_RIGHT"},
             {game::ads::NativePosition::BOTTOM_LEFT, "BOTTOM_LEFT"},
             {game::ads::NativePosition::BOTTOM_CENTER, "BOTTOM_CENTER"},
             {game::ads::NativePosition::BOTTOM_RIGHT, "BOTTOM_RIGHT"})
KINETIC_ENUM(game::ads::AdPosition, {game::ads::AdPosition::Top, "Top"}, {game::ads::AdPosition::Bottom, "Bottom"},
             {game::ads::AdPosition::TopLeft, "TopLeft"}, {game::ads::AdPosition::TopRight, "TopRight"},
             {game::ads::AdPosition::BottomLeft, "BottomLeft"},
             {game::ads::AdPosition::BottomRight, "BottomRight"}, {game::ads::AdPosition::Center, "Center"})
