/*
 * Moves a player's data between the device's stores and the backup payload, in both directions.
 * ReadStoredGameData fills a payload through the Get functions, and ApplyGameData writes one back
 * through the matching Save functions. Records and settings travel as plain integer arrays whose
 * meaning is the position alone, so each reader and its writer must agree on the order. The key
 * tables at the top are shared by both directions for the same reason.
 */
#include "backup/game_data_stores.h"

#include <algorithm>
#include <array>

#include "core/keys/key_index.h"

namespace zt::backup {

namespace keys = core::keys;
using core::GameEventMode;

namespace {

// The index is the slot number: 0 icon, 1 good, 2 heart, 3 aseri, 4 fire. The `owned` arrays in
// ReadStoredGameData and ApplyGameData list the payload's members in this same order; reordering
// one alone would swap collections.
const std::array<keys::SaveFileKey<int>, kProfileSlots>& OwnedListKeys() {
  static const std::array<keys::SaveFileKey<int>, kProfileSlots> lists = {
      keys::MyEmoteListIcon, keys::MyEmoteListGood, keys::MyEmoteListHeart, keys::MyEmoteListAseri,
      keys::MyEmoteListFire};
  return lists;
}

// A range test on the enumerator order: an event mode counts only if its value lies from
// PandaEvent to DinosaurEvent, so a new one has to be placed between them or its record is not
// saved.
bool HasOwnEvent(GameEventMode mode) { return mode >= GameEventMode::PandaEvent && mode <= GameEventMode::DinosaurEvent; }

// A season number without a scope falls back to the default scope. That only affects reading,
// because SaveSeasonRecord tests SeasonScope itself before it writes.
keys::RecordScope SeasonOf(int seasonNumber) { return keys::SeasonScope(seasonNumber).value_or(keys::RecordScope{}); }

const std::array<keys::ObscuredKey<int>, kProfileSlots>& ProfileKeys() {
  static const std::array<keys::ObscuredKey<int>, kProfileSlots> profile = {
      keys::IconAnimalNumber, keys::EmoteGoodNumber, keys::EmoteHeartNumber, keys::EmoteAseriNumber,
      keys::EmoteFireNumber};
  return profile;
}

const std::array<keys::ObscuredKey<int>, 3>& BadgeKeys() {
  static const std::array<keys::ObscuredKey<int>, 3> badges = {keys::FavoriteBadge0, keys::FavoriteBadge1,
                                                               keys::FavoriteBadge2};
  return badges;
}

}  // namespace

// The highest rating comes second here but last in an event record, so the two kinds of array
// cannot be exchanged.
std::vector<int> GetSeasonRecord(const platform::Stores& stores, int seasonNumber) {
  const keys::RecordScope scope = SeasonOf(seasonNumber);
  return {keys::Read(stores, keys::RecordKey(keys::Rating, scope)),
          keys::Read(stores, keys::RecordKey(keys::RatingMax, scope)),
          keys::Read(stores, keys::RecordKey(keys::WinCount, scope)),
          keys::Read(stores, keys::RecordKey(keys::LoseCount, scope)),
          keys::Read(stores, keys::RecordKey(keys::RensyoRecord, scope))};
}

// The fifth entry is raised to the current rating if the stored maximum is lower: a rating of 1200
// with a stored maximum of 0 gives 1200 in both places. This also covers a restored 4-entry
// record, which brings no maximum.
std::vector<int> GetEventRecord(const platform::Stores& stores, GameEventMode mode) {
  const keys::RecordScope scope = keys::RecordScopeOf(HasOwnEvent(mode) ? mode : GameEventMode::XWEvent);
  const int rating = keys::Read(stores, keys::RecordKey(keys::Rating, scope));
  return {rating, keys::Read(stores, keys::RecordKey(keys::WinCount, scope)),
          keys::Read(stores, keys::RecordKey(keys::LoseCount, scope)),
          keys::Read(stores, keys::RecordKey(keys::RensyoRecord, scope)),
          std::max(rating, static_cast<int>(keys::Read(stores, keys::RecordKey(keys::RatingMax, scope))))};
}

std::vector<int> GetIconEmoteSetting(const platform::Stores& stores) {
  std::vector<int> setting;
  for (const auto& key : ProfileKeys()) setting.push_back(keys::Read(stores, key));
  // A sixth entry that SaveIconEmoteSetting does not read back; it only makes the array longer.
  setting.push_back(0);
  return setting;
}

void SaveSeasonRecord(platform::Stores& stores, int seasonNumber, const std::vector<int>& record) {
  // Checked before the first write, so a record is stored whole or not at all. A missing season
  // that was written to JSON as [] comes back with 0 entries and stops here.
  if (record.size() != kSeasonRecordLength || !keys::SeasonScope(seasonNumber)) return;
  const keys::RecordScope scope = SeasonOf(seasonNumber);
  keys::Write(stores, keys::RecordKey(keys::Rating, scope), record[0]);
  keys::Write(stores, keys::RecordKey(keys::RatingMax, scope), record[1]);
  keys::Write(stores, keys::RecordKey(keys::WinCount, scope), record[2]);
  keys::Write(stores, keys::RecordKey(keys::LoseCount, scope), record[3]);
  keys::Write(stores, keys::RecordKey(keys::RensyoRecord, scope), record[4]);
}

void SaveEventRecord(platform::Stores& stores, GameEventMode mode, const std::vector<int>& record) {
  // Unlike GetEventRecord there is no fallback to the XW event, otherwise a record for some other
  // mode would overwrite the XW one.
  if (!HasOwnEvent(mode) || (record.size() != 4 && record.size() != 5)) return;
  const keys::RecordScope scope = keys::RecordScopeOf(mode);
  keys::Write(stores, keys::RecordKey(keys::Rating, scope), record[0]);
  keys::Write(stores, keys::RecordKey(keys::WinCount, scope), record[1]);
  keys::Write(stores, keys::RecordKey(keys::LoseCount, scope), record[2]);
  keys::Write(stores, keys::RecordKey(keys::RensyoRecord, scope), record[3]);
  if (record.size() == 5) keys::Write(stores, keys::RecordKey(keys::RatingMax, scope), record[4]);
}

// The first entry goes to two keys, EmoteMyAnimal and the icon key. With [7, 1, 2, 3, 4, 0], 7 is
// written to both, 1 to 4 go to the emotes, and the final 0 is ignored.
void SaveIconEmoteSetting(platform::Stores& stores, const std::vector<int>& iconEmoteSettingArray) {
  if (iconEmoteSettingArray.size() < kProfileSlots) return;
  keys::Write(stores, keys::EmoteMyAnimal, iconEmoteSettingArray[0]);
  for (size_t i = 0; i < ProfileKeys().size(); ++i) keys::Write(stores, ProfileKeys()[i], iconEmoteSettingArray[i]);
}

// An empty list is accepted and replaces the stored one; only the slot is checked, since it
// indexes the key table.
void SaveMyHavingIconAndEmote(platform::Stores& stores, int slot, const std::vector<int>& intArray) {
  if (slot < 0 || slot >= kProfileSlots) return;
  keys::Write(stores, OwnedListKeys()[static_cast<size_t>(slot)], intArray);
}

// Every array member gets a value here, even if it holds only defaults, so none of them counts as
// missing in the resulting payload.
MRXGameData ReadStoredGameData(const platform::Stores& stores) {
  MRXGameData d;
  MRXGameData::IntArray* seasons[] = {&d.season1, &d.season2, &d.season3, &d.season4, &d.season5, &d.season6, &d.season7};
  for (int season = 1; season <= 7; ++season) *seasons[season - 1] = GetSeasonRecord(stores, season);
  d.XWEvent = GetEventRecord(stores, GameEventMode::XWEvent);
  d.NewYearCowEvent = GetEventRecord(stores, GameEventMode::Cow2021Event);
  d.oneSpicyEvent = GetEventRecord(stores, GameEventMode::OnekindEvent);
  d.pandaEvent = GetEventRecord(stores, GameEventMode::PandaEvent);
  d.cow2023Event = GetEventRecord(stores, GameEventMode::Cow2023Event);
  d.iceEvent = GetEventRecord(stores, GameEventMode::IceEvent);
  d.dinosaurEvent = GetEventRecord(stores, GameEventMode::DinosaurEvent);
  d.coinCount = keys::Read(stores, keys::coin_count);
  d.blueGemCount = keys::Read(stores, keys::blue_ruby_count);
  d.redGemCount = keys::Read(stores, keys::red_ruby_count);
  d.redGemCount_paid = keys::Read(stores, keys::red_paid_ruby_count);
  d.redGemCount_paid_ios = keys::Read(stores, keys::red_paid_ruby_count_ios);
  d.redGemCount_paid_android = keys::Read(stores, keys::red_paid_ruby_count_android);
  MRXGameData::IntArray* owned[] = {&d.iconArray, &d.goodEmoteArray, &d.heartEmoteArray, &d.aseriEmoteArray,
                                    &d.fireEmoteArray};
  for (int slot = 0; slot < kProfileSlots; ++slot) *owned[slot] = keys::Read(stores, OwnedListKeys()[static_cast<size_t>(slot)]);
  std::vector<int> badges;
  for (const auto& key : BadgeKeys()) badges.push_back(keys::Read(stores, key));
  d.badgeSetting = badges;
  d.userName = keys::Read(stores, keys::PlayerName);
  d.currentIconAndEmoteSetting = GetIconEmoteSetting(stores);
  // The backup's own default: 0, not the match's 1.
  d.rotateModeSelect = keys::Read(stores, keys::RotateModeSelectForBackup);
  d.emoteMode = keys::Read(stores, keys::EmoteMode);
  return d;
}

// Numbers and texts have no "missing" state: a payload without coinCount writes 0 coins. Only the
// arrays are optional and can leave their keys untouched.
void ApplyGameData(platform::Stores& stores, const MRXGameData& d) {
  keys::Write(stores, keys::coin_count, d.coinCount);
  keys::Write(stores, keys::blue_ruby_count, d.blueGemCount);
  keys::Write(stores, keys::red_ruby_count, d.redGemCount);
  keys::Write(stores, keys::red_paid_ruby_count, d.redGemCount_paid);
  keys::Write(stores, keys::red_paid_ruby_count_ios, d.redGemCount_paid_ios);
  keys::Write(stores, keys::red_paid_ruby_count_android, d.redGemCount_paid_android);
  keys::Write(stores, keys::PlayerName, d.userName);
  const MRXGameData::IntArray* owned[] = {&d.iconArray, &d.goodEmoteArray, &d.heartEmoteArray, &d.aseriEmoteArray,
                                          &d.fireEmoteArray};
  // The single star tests whether the member was present, the double star reaches its vector. A
  // present but empty list is still written.
  for (int slot = 0; slot < kProfileSlots; ++slot)
    if (*owned[slot]) SaveMyHavingIconAndEmote(stores, slot, **owned[slot]);
  if (d.currentIconAndEmoteSetting) SaveIconEmoteSetting(stores, *d.currentIconAndEmoteSetting);
  const MRXGameData::IntArray* seasons[] = {&d.season1, &d.season2, &d.season3, &d.season4,
                                            &d.season5, &d.season6, &d.season7};
  for (int season = 1; season <= 7; ++season)
    if (*seasons[season - 1]) SaveSeasonRecord(stores, season, **seasons[season - 1]);
  // Some payload members are named differently from their mode, such as NewYearCowEvent for
  // Cow2021Event and oneSpicyEvent for OnekindEvent. The pairs must match those in
  // ReadStoredGameData.
  const std::pair<GameEventMode, const MRXGameData::IntArray*> events[] = {
      {GameEventMode::Cow2023Event, &d.cow2023Event}, {GameEventMode::XWEvent, &d.XWEvent},
      {GameEventMode::Cow2021Event, &d.NewYearCowEvent}, {GameEventMode::OnekindEvent, &d.oneSpicyEvent},
      {GameEventMode::PandaEvent, &d.pandaEvent}, {GameEventMode::IceEvent, &d.iceEvent},
      {GameEventMode::DinosaurEvent, &d.dinosaurEvent}};
  for (const auto& [mode, record] : events)
    if (*record) SaveEventRecord(stores, mode, **record);
  keys::Write(stores, keys::mrxplayfabid2, d.playfabLoginID);
  // Written through RotateModeSelect, while the reading side uses RotateModeSelectForBackup for
  // its different default.
  keys::Write(stores, keys::RotateModeSelect, d.rotateModeSelect);
  keys::Write(stores, keys::EmoteMode, d.emoteMode);
  // The one game identifier fills both keys; os, playfabid and hikitsugiRandomString are not
  // stored by this function.
  keys::Write(stores, keys::mrxid, d.mrxgameid);
  keys::Write(stores, keys::userid, d.mrxgameid);
  // Needs at least three entries and ignores the rest: [5, -1, 2, 9] stores 5, -1 and 2.
  if (d.badgeSetting && d.badgeSetting->size() >= BadgeKeys().size())
    for (size_t i = 0; i < BadgeKeys().size(); ++i) keys::Write(stores, BadgeKeys()[i], (*d.badgeSetting)[i]);
  keys::Write(stores, keys::DoFinishHikitsugiAction, true);
  keys::Write(stores, keys::EndCheckSeason4EndReward, true);
  keys::Write(stores, keys::EndCheckSeason5EndReward, true);
  keys::Write(stores, keys::EndCheckSeason6EndReward, true);
  // Comes after all the writes so that the flags are saved together with the data they belong to;
  // a write added below would miss this save.
  stores.obscured->Save();
}

}  // namespace zt::backup
