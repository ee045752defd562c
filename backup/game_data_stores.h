// Where each member of the backup payload lives on the device: the reading halves that fill
// a payload from the stores and the writing halves a restore applies, key by key.
#pragma once

#include <vector>

#include "backup/mrx_game_data.h"
#include "core/config/game_mode.h"
#include "platform/stores/stores.h"

namespace zt::backup {

inline constexpr int kSeasonRecordLength = 5;
inline constexpr int kProfileSlots = 5;  // icon, then the GOOD, Heart, Aseri and Fire emotes

// [rating, highest rating, wins, losses, best streak] of season 1 to 7.
std::vector<int> GetSeasonRecord(const platform::Stores& stores, int seasonNumber);
// [rating, wins, losses, best streak, highest rating (never below the rating)]; any mode
// without an event of its own reads the XW event.
std::vector<int> GetEventRecord(const platform::Stores& stores, core::GameEventMode mode);
// Icon animal and the four emote animals, then 0.
std::vector<int> GetIconEmoteSetting(const platform::Stores& stores);

// Exactly 5 entries, else nothing is written.
void SaveSeasonRecord(platform::Stores& stores, int seasonNumber, const std::vector<int>& record);
// 4 or 5 entries (the highest rating only with 5), else nothing; modes without an event
// of their own are ignored.
void SaveEventRecord(platform::Stores& stores, core::GameEventMode mode, const std::vector<int>& record);
// At least 5 entries, else nothing.
void SaveIconEmoteSetting(platform::Stores& stores, const std::vector<int>& iconEmoteSettingArray);
void SaveMyHavingIconAndEmote(platform::Stores& stores, int slot, const std::vector<int>& intArray);

// Everything of the payload that lives in the stores. The owned lists are the stored ones
// alone (the collection adds the free animals and the cow, see MakeGameDataJson); the
// fields the device itself supplies (platform, identifiers, marker) are left empty.
MRXGameData ReadStoredGameData(const platform::Stores& stores);
// The restore's writes into stores just emptied, in their order, ending with the flags that
// hand the account over at the next login; the obscured store is saved.
void ApplyGameData(platform::Stores& stores, const MRXGameData& data);

}  // namespace zt::backup
