// Every key the game keeps on the device, with its store, type and the default a read
// returns when the key is absent: one constant per stored name (grep the name, find the
// constant), typed Read/Write/Has/Delete over a platform::Stores, the record key scheme
// (base name + scope suffix) and a table of all fixed keys for tools.
//
//   int coins = keys::Read(stores, keys::coin_count);              // 100 on a fresh install
//   keys::Write(stores, keys::PlayingNow2, 1);
//   auto rating = keys::RecordKey(keys::Rating, keys::Season7Scope());
//   keys::Write(stores, rating, keys::Read(stores, rating) + 16);  // "Rating_Season7"
//   stores.obscured->Save();                                       // after a batch that must last
//
// Types: PrefKey<int|float|std::string_view>, ObscuredKey<int|int64_t|float|bool|
// std::string_view>; string keys read back as std::string. Writes never save the obscured
// store by themselves: the writer saves after its batch.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "core/config/game_mode.h"
#include "platform/stores/stored_value.h"
#include "platform/stores/stores.h"

namespace zt::core::keys {

using platform::StoreKind;
using platform::ValueType;

// ---- key types ----------------------------------------------------------------------

template <class T>
inline constexpr bool kIsStorable = std::is_same_v<T, int> || std::is_same_v<T, int64_t> ||
                                    std::is_same_v<T, float> || std::is_same_v<T, bool> ||
                                    std::is_same_v<T, std::string_view>;

template <class T>
consteval ValueType ValueTypeOf() {
  if constexpr (std::is_same_v<T, int>) return ValueType::Int;
  else if constexpr (std::is_same_v<T, int64_t>) return ValueType::Long;
  else if constexpr (std::is_same_v<T, float>) return ValueType::Float;
  else if constexpr (std::is_same_v<T, bool>) return ValueType::Bool;
  else return ValueType::String;
}

// What a read gives back: strings as owned std::string, everything else as is.
template <class T>
using ReadResult = std::conditional_t<std::is_same_v<T, std::string_view>, std::string, T>;

// A key with a fixed name and default.
template <StoreKind S, class T>
struct Key {
  static_assert(kIsStorable<T>);
  static_assert(S == StoreKind::Preference || S == StoreKind::Obscured, "lists and keychain entries have their own key types");
  static_assert(S != StoreKind::Preference || (!std::is_same_v<T, int64_t> && !std::is_same_v<T, bool>),
                "the preference store holds int, float and string only");
  using Type = T;
  static constexpr StoreKind store = S;
  std::string_view name;
  T def;
};

// A key whose default is the caller's ("OrthographicSize": the camera's own size). Only
// ReadOr reads it.
template <StoreKind S, class T>
struct KeyWithoutDefault {
  using Type = T;
  static constexpr StoreKind store = S;
  std::string_view name;
};

// A key whose name is made at run time (record keys).
template <StoreKind S, class T>
struct NamedKey {
  using Type = T;
  static constexpr StoreKind store = S;
  std::string name;
  T def;
};

template <class T>
using PrefKey = Key<StoreKind::Preference, T>;
template <class T>
using ObscuredKey = Key<StoreKind::Obscured, T>;

// A save-file list of `T` (int or bool). Absent reads as an empty list; the store has no
// per-key delete (only the whole file goes).
template <class T>
struct SaveFileKey {
  static_assert(std::is_same_v<T, int> || std::is_same_v<T, bool>);
  using Element = T;
  std::string_view name;
};

// A keychain string; absent reads as nothing.
struct KeychainKey {
  std::string_view name;
};

// ---- identity and moderation --------------------------------------------------------

inline constexpr ObscuredKey<std::string_view> mrxid{"mrxid", ""};  // user id, iPhone/iPad
inline constexpr ObscuredKey<std::string_view> userid{"userid", ""};  // user id elsewhere
inline constexpr ObscuredKey<std::string_view> uuid{"uuid", ""};  // device id "userid" is made from
inline constexpr ObscuredKey<bool> ban{"ban", false};
inline constexpr ObscuredKey<bool> bantrue_mrx{"bantrue_mrx", false};  // ban flag, iPhone/iPad
inline constexpr ObscuredKey<bool> bantrue{"bantrue", false};  // ban flag of an earlier version
inline constexpr ObscuredKey<bool> nameban{"nameban", false};
inline constexpr ObscuredKey<bool> usernameban{"usernameban", false};  // name ban, iPhone/iPad
inline constexpr ObscuredKey<bool> check_reset_ban{"check_reset_ban", false};
inline constexpr ObscuredKey<bool> leaderboard_ban{"leaderboard_ban", false};
inline constexpr ObscuredKey<bool> leaderboard_consent_ok{"leaderboard_consent_ok", false};
inline constexpr ObscuredKey<bool> leaderboard_firstcheck{"leaderboard_firstcheck", false};

// ---- remote configuration and server switches ---------------------------------------

inline constexpr PrefKey<std::string_view> NoticeTextJp{"NoticeTextJp", ""};
inline constexpr PrefKey<std::string_view> NoticeTextEn{"NoticeTextEn", ""};
inline constexpr PrefKey<int> RequireUpdate{"RequireUpdate", 0};
inline constexpr ObscuredKey<bool> latestversion{"latestversion", false};
inline constexpr ObscuredKey<bool> latestVersionJsonSetting{"latestVersionJsonSetting", false};
inline constexpr PrefKey<int> mspohidden{"mspohidden", 0};
inline constexpr PrefKey<float> MatchingWaitDuration{"MatchingWaitDuration", 15.0f};  // seconds; below 5 counts as 5
inline constexpr PrefKey<std::string_view> FriendRoomConnectPrefix{"FriendRoomConnectPrefix", "ZipTumble10"};
inline constexpr ObscuredKey<bool> SendGameInfo{"SendGameInfo", false};
inline constexpr ObscuredKey<bool> stop_coin_and_shop{"stop_coin_and_shop", false};
inline constexpr ObscuredKey<bool> StopDailyChallenge{"StopDailyChallenge", false};
inline constexpr ObscuredKey<bool> StopReCreateAccount{"StopReCreateAccount", false};
inline constexpr ObscuredKey<bool> IsReadySaveGameDataToPlayfab{"IsReadySaveGameDataToPlayfab", false};
inline constexpr ObscuredKey<bool> endLastScoreZeroFunc{"endLastScoreZeroFunc", false};
inline constexpr ObscuredKey<bool> dataTranferEnable{"dataTranferEnable", false};
inline constexpr PrefKey<std::string_view> EventEndDateStr{"EventEndDateStr", ""};
inline constexpr ObscuredKey<bool> EventEnd7{"EventEnd7", false};
inline constexpr ObscuredKey<bool> isEventModePeriodDinosaur{"isEventModePeriodDinosaur", false};
inline constexpr PrefKey<std::string_view> EventEndTextDinosaur{"EventEndTextDinosaur", ""};

// ---- title screen, modes and friend rooms -------------------------------------------

// Some writers store "No Name" with a capital N for an empty name.
inline constexpr ObscuredKey<std::string_view> PlayerName{"PlayerName", "No name"};
inline constexpr PrefKey<int> check_playername{"check_playername", 0};
inline constexpr ObscuredKey<std::string_view> lastgamemode{"lastgamemode", "rate"};  // "rate", "event", "friend"
inline constexpr ObscuredKey<int> PlayingNow2{"PlayingNow2", 0};  // 1 while a match runs
inline constexpr ObscuredKey<int> lastgamescore{"lastgamescore", 0};
inline constexpr ObscuredKey<int> LastScore0Result{"LastScore0Result", 0};
inline constexpr ObscuredKey<int> PlayCount{"PlayCount", 0};
inline constexpr ObscuredKey<std::string_view> roomword{"roomword", ""};
inline constexpr ObscuredKey<std::string_view> roomname{"roomname", ""};  // keyword of the friend room played
inline constexpr ObscuredKey<std::string_view> historyword1{"historyword1", ""};
inline constexpr ObscuredKey<std::string_view> historyword2{"historyword2", ""};
inline constexpr ObscuredKey<std::string_view> historyword3{"historyword3", ""};
inline constexpr PrefKey<std::string_view> WordEventFriend{"WordEventFriend", ""};
inline constexpr PrefKey<int> news_9_0{"news_9_0", 0};
inline constexpr PrefKey<int> news_8_0{"news_8_0", 0};
inline constexpr ObscuredKey<bool> EndCheckSeason6EndReward{"EndCheckSeason6EndReward", false};
inline constexpr PrefKey<int> MspoEndConfirmToggleOn{"MspoEndConfirmToggleOn", 0};
inline constexpr ObscuredKey<bool> WaitingBackUp{"WaitingBackUp", false};
inline constexpr ObscuredKey<int> review{"review", 0};

// ---- settings -----------------------------------------------------------------------

inline constexpr PrefKey<float> soundvolume{"soundvolume", 1.0f};
inline constexpr PrefKey<float> bgmvolume{"bgmvolume", 0.8f};
inline constexpr PrefKey<int> BGMSelect{"BGMSelect", 1};
inline constexpr PrefKey<int> isUseHaptic{"isUseHaptic", 1};
inline constexpr PrefKey<int> NightMode{"NightMode", 0};
// The match reads the rotate mode with 1; the backup payload reads the same key with 0,
// so a device that never chose backs up 0.
inline constexpr PrefKey<int> RotateModeSelect{"RotateModeSelect", 1};
inline constexpr PrefKey<int> RotateModeSelectForBackup{"RotateModeSelect", 0};
inline constexpr PrefKey<int> EmoteMode{"EmoteMode", 0};
inline constexpr PrefKey<int> DisplayOpponentName{"DisplayOpponentName", 0};
inline constexpr PrefKey<int> RecordMode{"RecordMode", 0};
inline constexpr PrefKey<std::string_view> LanguageString{"LanguageString", ""};
// Camera zoom chosen by the player; read with the camera's own size as the default.
inline constexpr KeyWithoutDefault<StoreKind::Obscured, float> OrthographicSize{"OrthographicSize"};

// ---- match --------------------------------------------------------------------------

inline constexpr ObscuredKey<int> kiregati_count{"kiregati_count", 0};
inline constexpr ObscuredKey<int> Rating_aite{"Rating_aite", 1500};
inline constexpr PrefKey<int> winCountForRateAlert{"winCountForRateAlert", 0};

// ---- backend login and backup -------------------------------------------------------

inline constexpr ObscuredKey<std::string_view> mrxplayfabid2{"mrxplayfabid2", ""};
inline constexpr ObscuredKey<std::string_view> myplayfabid_s{"myplayfabid_s", "error"};
inline constexpr PrefKey<int> loginPlayfabCount{"loginPlayfabCount", 0};
inline constexpr ObscuredKey<bool> DoFinishHikitsugiAction{"DoFinishHikitsugiAction", false};
inline constexpr ObscuredKey<std::string_view> backuppass{"backuppass", ""};
inline constexpr ObscuredKey<std::string_view> HikitsugiRandomString{"HikitsugiRandomString", "ttttAAAA"};

// ---- economy and collection ---------------------------------------------------------

inline constexpr ObscuredKey<int> coin_count{"coin_count", 100};
inline constexpr ObscuredKey<int> blue_ruby_count{"blue_ruby_count", 0};
inline constexpr ObscuredKey<int> red_ruby_count{"red_ruby_count", 0};
inline constexpr ObscuredKey<int> red_paid_ruby_count{"red_paid_ruby_count", 0};
inline constexpr ObscuredKey<int> red_paid_ruby_count_ios{"red_paid_ruby_count_ios", 0};
inline constexpr ObscuredKey<int> red_paid_ruby_count_android{"red_paid_ruby_count_android", 0};
inline constexpr PrefKey<int> gacha_count_normal{"gacha_count_normal", 0};
inline constexpr ObscuredKey<bool> CowEmote{"CowEmote", false};
inline constexpr ObscuredKey<int> BlueGemTradeCount{"BlueGemTradeCount", 0};
inline constexpr ObscuredKey<int> IconAnimalNumber{"IconAnimalNumber", 0};
inline constexpr ObscuredKey<int> EmoteMyAnimal{"EmoteMyAnimal", 0};
inline constexpr ObscuredKey<int> EmoteGoodNumber{"EmoteGoodNumber", 0};
inline constexpr ObscuredKey<int> EmoteHeartNumber{"EmoteHeartNumber", 0};
inline constexpr ObscuredKey<int> EmoteAseriNumber{"EmoteAseriNumber", 0};
inline constexpr ObscuredKey<int> EmoteFireNumber{"EmoteFireNumber", 0};
inline constexpr int kNoBadge = -1;  // an empty favourite slot
inline constexpr ObscuredKey<int> FavoriteBadge0{"FavoriteBadge0", kNoBadge};
inline constexpr ObscuredKey<int> FavoriteBadge1{"FavoriteBadge1", kNoBadge};
inline constexpr ObscuredKey<int> FavoriteBadge2{"FavoriteBadge2", kNoBadge};
inline constexpr ObscuredKey<int64_t> LastGetGiftCoinBoxTime{"LastGetGiftCoinBoxTime", 0};
inline constexpr ObscuredKey<int> TodayGotGameBonusCount{"TodayGotGameBonusCount", 0};
inline constexpr ObscuredKey<std::string_view> TodayStr_server{"TodayStr_server", "2000"};
inline constexpr ObscuredKey<int> TodayRewardVideoPlayed{"TodayRewardVideoPlayed", 0};

// ---- the save file ------------------------------------------------------------------

inline constexpr SaveFileKey<int> MyEmoteListIcon{"MyEmoteListIcon"};
inline constexpr SaveFileKey<int> MyEmoteListGood{"MyEmoteListGood"};
inline constexpr SaveFileKey<int> MyEmoteListHeart{"MyEmoteListHeart"};
inline constexpr SaveFileKey<int> MyEmoteListAseri{"MyEmoteListAseri"};
inline constexpr SaveFileKey<int> MyEmoteListFire{"MyEmoteListFire"};
inline constexpr SaveFileKey<int> todayResultList{"todayResultList"};
inline constexpr SaveFileKey<int> daily_challenge_resulttask_list{"daily_challenge_resulttask_list"};
inline constexpr SaveFileKey<bool> DailyChallenge_Got_List{"DailyChallenge_Got_List"};

// ---- the keychain (strings; flags are "true" or "false") ----------------------------

namespace keychain {
inline constexpr KeychainKey keychainmrxid{"keychainmrxid"};
inline constexpr KeychainKey banmrx{"banmrx"};
inline constexpr KeychainKey ban{"ban"};  // ban flag of an earlier version
inline constexpr KeychainKey usernameban{"usernameban"};
// Never written by the game; deleting the local data removes them.
inline constexpr KeychainKey UserID{"UserID"};
inline constexpr KeychainKey UserUUID{"UserUUID"};
}  // namespace keychain

// ---- records: base name + scope suffix, all in the obscured store -------------------

template <class T>
struct RecordBase {
  using Type = T;
  std::string_view name;
  T def;
};

inline constexpr RecordBase<int> WinCount{"WinCount", 0};
inline constexpr RecordBase<int> LoseCount{"LoseCount", 0};
inline constexpr RecordBase<int> TodayWin{"TodayWin", 0};
inline constexpr RecordBase<int> TodayLose{"TodayLose", 0};
// "yyyy/MM/dd" of the scope's last match; the default is never a real date.
inline constexpr RecordBase<std::string_view> TodayStr{"TodayStr", "2000"};
inline constexpr RecordBase<int> Rensyo{"Rensyo", 0};  // signed streak: +n wins, -n losses in a row
inline constexpr RecordBase<int> RensyoRecord{"RensyoRecord", 0};
inline constexpr RecordBase<int> Rating{"Rating", 1500};
inline constexpr RecordBase<int> RatingMax{"RatingMax", 1500};  // not kept for friend rooms
// Season 7 adds to "TotalAnimal_Season7"; friend and event results add to the bare
// "TotalAnimal" (the season-1 key), not to their own scope.
inline constexpr RecordBase<int> TotalAnimal{"TotalAnimal", 0};

struct RecordScope {
  std::string suffix;
  bool operator==(const RecordScope&) const = default;
};

inline constexpr int kFirstSeason = 1;
inline constexpr int kCurrentSeason = 7;  // the only rated scope that grows
// Season 1 is the bare base name, seasons 2 to 7 "_Season2" .. "_Season7"; nothing for
// other numbers.
std::optional<RecordScope> SeasonScope(int season);
RecordScope Season7Scope();
RecordScope FriendScope(std::string_view keyword);  // "room" + keyword
RecordScope EventScope(std::string_view eventId);   // "event" + id, e.g. "eventdinosaur"
// The scope of a season or event of the leaderboards and the backup.
RecordScope RecordScopeOf(GameEventMode mode);
// The event identifiers of the events that exist ("panda" .. "dinosaur").
std::string_view EventIdOf(GameEventMode mode);  // empty for a season

template <class T>
NamedKey<StoreKind::Obscured, T> RecordKey(const RecordBase<T>& base, const RecordScope& scope) {
  return {std::string(base.name) + scope.suffix, base.def};
}

// ---- typed access -------------------------------------------------------------------

namespace detail {

template <StoreKind S, class T>
ReadResult<T> Get(const platform::Stores& stores, std::string_view name, T def) {
  if constexpr (S == StoreKind::Preference) {
    if constexpr (std::is_same_v<T, int>) return stores.prefs->GetInt(name, def);
    else if constexpr (std::is_same_v<T, float>) return stores.prefs->GetFloat(name, def);
    else return stores.prefs->GetString(name, def);
  } else {
    static_assert(S == StoreKind::Obscured);
    const platform::ObscuredStore& s = *stores.obscured;
    if constexpr (std::is_same_v<T, int>) return s.GetInt(name, def);
    else if constexpr (std::is_same_v<T, int64_t>) return s.GetLong(name, def);
    else if constexpr (std::is_same_v<T, float>) return s.GetFloat(name, def);
    else if constexpr (std::is_same_v<T, bool>) return s.GetBool(name, def);
    else return s.GetString(name, def);
  }
}

template <StoreKind S, class T>
void Set(platform::Stores& stores, std::string_view name, T value) {
  if constexpr (S == StoreKind::Preference) {
    if constexpr (std::is_same_v<T, int>) stores.prefs->SetInt(name, value);
    else if constexpr (std::is_same_v<T, float>) stores.prefs->SetFloat(name, value);
    else stores.prefs->SetString(name, value);
  } else {
    static_assert(S == StoreKind::Obscured);
    platform::ObscuredStore& s = *stores.obscured;
    if constexpr (std::is_same_v<T, int>) s.SetInt(name, value);
    else if constexpr (std::is_same_v<T, int64_t>) s.SetLong(name, value);
    else if constexpr (std::is_same_v<T, float>) s.SetFloat(name, value);
    else if constexpr (std::is_same_v<T, bool>) s.SetBool(name, value);
    else s.SetString(name, value);
  }
}

template <StoreKind S>
bool Has(const platform::Stores& stores, std::string_view name) {
  return S == StoreKind::Preference ? stores.prefs->HasKey(name) : stores.obscured->HasKey(name);
}

template <StoreKind S>
void Remove(platform::Stores& stores, std::string_view name) {
  if constexpr (S == StoreKind::Preference) stores.prefs->DeleteKey(name);
  else stores.obscured->DeleteKey(name);
}

}  // namespace detail

// Value keys (fixed, run-time named, caller-defaulted).
template <StoreKind S, class T>
ReadResult<T> Read(const platform::Stores& stores, const Key<S, T>& key) {
  return detail::Get<S, T>(stores, key.name, key.def);
}
template <StoreKind S, class T>
ReadResult<T> Read(const platform::Stores& stores, const NamedKey<S, T>& key) {
  return detail::Get<S, T>(stores, key.name, key.def);
}
template <class K>
ReadResult<typename K::Type> ReadOr(const platform::Stores& stores, const K& key, typename K::Type def) {
  return detail::Get<K::store, typename K::Type>(stores, key.name, def);
}
template <class K>
void Write(platform::Stores& stores, const K& key, std::type_identity_t<typename K::Type> value) {
  detail::Set<K::store, typename K::Type>(stores, key.name, value);
}
template <class K>
bool Has(const platform::Stores& stores, const K& key) {
  return detail::Has<K::store>(stores, key.name);
}
template <class K>
void Delete(platform::Stores& stores, const K& key) {
  detail::Remove<K::store>(stores, key.name);
}

// Save-file lists.
template <class T>
std::vector<T> Read(const platform::Stores& stores, const SaveFileKey<T>& key) {
  if constexpr (std::is_same_v<T, int>) return stores.saveFile->LoadIntList(key.name);
  else return stores.saveFile->LoadBoolList(key.name);
}
template <class T>
void Write(platform::Stores& stores, const SaveFileKey<T>& key, const std::vector<T>& values) {
  if constexpr (std::is_same_v<T, int>) stores.saveFile->SaveIntList(key.name, values);
  else stores.saveFile->SaveBoolList(key.name, values);
}
template <class T>
bool Has(const platform::Stores& stores, const SaveFileKey<T>& key) {
  return stores.saveFile->KeyExists(key.name);
}

// Keychain strings.
inline std::optional<std::string> Read(const platform::Stores& stores, const KeychainKey& key) {
  return stores.keychain->Get(key.name);
}
inline void Write(platform::Stores& stores, const KeychainKey& key, std::string_view value) {
  stores.keychain->Set(key.name, value);
}
inline bool Has(const platform::Stores& stores, const KeychainKey& key) { return stores.keychain->Get(key.name).has_value(); }
inline void Delete(platform::Stores& stores, const KeychainKey& key) { stores.keychain->Delete(key.name); }

// ---- the table of fixed keys --------------------------------------------------------

// A default as the table holds it: monostate where there is none to give (a caller's
// default, an empty save-file list, an absent keychain entry).
using KeyDefault = std::variant<std::monostate, int, int64_t, float, bool, std::string_view>;

struct KeyInfo {
  std::string_view name;
  StoreKind store;
  ValueType type;
  KeyDefault def;
};

template <StoreKind S, class T>
constexpr KeyInfo Info(const Key<S, T>& k) {
  return {k.name, S, ValueTypeOf<T>(), KeyDefault{k.def}};
}
template <StoreKind S, class T>
constexpr KeyInfo Info(const KeyWithoutDefault<S, T>& k) {
  return {k.name, S, ValueTypeOf<T>(), KeyDefault{}};
}
template <class T>
constexpr KeyInfo Info(const SaveFileKey<T>& k) {
  return {k.name, StoreKind::SaveFile, std::is_same_v<T, int> ? ValueType::IntList : ValueType::BoolList, KeyDefault{}};
}
constexpr KeyInfo Info(const KeychainKey& k) { return {k.name, StoreKind::Keychain, ValueType::String, KeyDefault{}}; }

// Every fixed key once; the record keys are made from the bases below (see LookUpKey).
inline constexpr std::array kFixedKeys{
    Info(mrxid), Info(userid), Info(uuid), Info(ban), Info(bantrue_mrx), Info(bantrue), Info(nameban),
    Info(usernameban), Info(check_reset_ban), Info(leaderboard_ban), Info(leaderboard_consent_ok),
    Info(leaderboard_firstcheck), Info(NoticeTextJp), Info(NoticeTextEn), Info(RequireUpdate),
    Info(latestversion), Info(latestVersionJsonSetting), Info(mspohidden), Info(MatchingWaitDuration),
    Info(FriendRoomConnectPrefix), Info(SendGameInfo), Info(stop_coin_and_shop), Info(StopDailyChallenge),
    Info(StopReCreateAccount), Info(IsReadySaveGameDataToPlayfab), Info(endLastScoreZeroFunc),
    Info(dataTranferEnable), Info(EventEndDateStr), Info(EventEnd7), Info(isEventModePeriodDinosaur),
    Info(EventEndTextDinosaur), Info(PlayerName), Info(check_playername), Info(lastgamemode),
    Info(PlayingNow2), Info(lastgamescore), Info(LastScore0Result), Info(PlayCount), Info(roomword),
    Info(roomname), Info(historyword1), Info(historyword2), Info(historyword3), Info(WordEventFriend),
    Info(news_9_0), Info(news_8_0), Info(EndCheckSeason6EndReward), Info(MspoEndConfirmToggleOn),
    Info(WaitingBackUp), Info(review), Info(soundvolume), Info(bgmvolume), Info(BGMSelect), Info(isUseHaptic),
    Info(NightMode), Info(RotateModeSelect), Info(EmoteMode), Info(DisplayOpponentName), Info(RecordMode),
    Info(LanguageString), Info(OrthographicSize), Info(kiregati_count), Info(Rating_aite), Info(winCountForRateAlert),
    Info(mrxplayfabid2), Info(myplayfabid_s), Info(loginPlayfabCount), Info(DoFinishHikitsugiAction),
    Info(backuppass), Info(HikitsugiRandomString), Info(coin_count), Info(blue_ruby_count),
    Info(red_ruby_count), Info(red_paid_ruby_count), Info(red_paid_ruby_count_ios),
    Info(red_paid_ruby_count_android), Info(gacha_count_normal), Info(CowEmote), Info(BlueGemTradeCount),
    Info(IconAnimalNumber), Info(EmoteMyAnimal), Info(EmoteGoodNumber), Info(EmoteHeartNumber),
    Info(EmoteAseriNumber), Info(EmoteFireNumber), Info(FavoriteBadge0), Info(FavoriteBadge1),
    Info(FavoriteBadge2), Info(LastGetGiftCoinBoxTime), Info(TodayGotGameBonusCount), Info(TodayStr_server),
    Info(TodayRewardVideoPlayed), Info(MyEmoteListIcon), Info(MyEmoteListGood), Info(MyEmoteListHeart),
    Info(MyEmoteListAseri), Info(MyEmoteListFire), Info(todayResultList),
    Info(daily_challenge_resulttask_list), Info(DailyChallenge_Got_List), Info(keychain::keychainmrxid),
    Info(keychain::banmrx), Info(keychain::ban), Info(keychain::usernameban), Info(keychain::UserID),
    Info(keychain::UserUUID),
};

template <class T>
constexpr KeyInfo Info(const RecordBase<T>& b) {
  return {b.name, StoreKind::Obscured, ValueTypeOf<T>(), KeyDefault{b.def}};
}

// The record bases, as the rows of their season-1 keys (the bare base names).
inline constexpr std::array kRecordBases{
    Info(WinCount), Info(LoseCount), Info(TodayWin), Info(TodayLose), Info(TodayStr),
    Info(Rensyo),   Info(RensyoRecord), Info(Rating), Info(RatingMax), Info(TotalAnimal),
};

// The default as a store value: empty lists for the save file; nothing for a keychain
// entry or a caller-defaulted key.
std::optional<platform::StoredValue> DefaultValue(const KeyInfo& info);

// Every known key of that name: fixed keys ("ban" is in the obscured store and in the
// keychain) and record keys ("RatingMax_Season7", "Ratingroomabc"). The `name` of a record
// match views the argument.
std::vector<KeyInfo> LookUpKey(std::string_view name);

}  // namespace zt::core::keys
