/*
 * Decides whether a press on the title may lead into a match, and hands the chosen mode to the
 * game scene. RunEntryChecks gathers the facts, lets DecideEntry reduce them to one verdict, then
 * plays the haptic and any alert; a true result means the entry may go on. DecideEntry and
 * AlertTextFor work on their arguments alone, so the order of refusals can be checked without a
 * scene. SetEntryMode checks nothing itself, so it relies on its caller to have passed the checks
 * first.
 */
#include "title/entries/entry_checks.h"

#include <memory>

#include "backend/playfab_manager.h"
#include "core/config/build_settings.h"
#include "core/config/qz_common_action.h"
#include "core/config/qz_mrx_config.h"
#include "core/identity/game_id.h"
#include "core/keys/key_index.h"
#include "core/services.h"
#include "core/ui/qz_simple_alert.h"
#include "engine/runtime.h"
#include "platform/links.h"

namespace zt::title {

namespace keys = core::keys;

namespace {

bool IsEventEntry(EntryKind kind) { return kind == EntryKind::Event || kind == EntryKind::EventFriend; }

// The rated and event matches wait for the title's first 0.3 s; the rooms do not.
bool WaitsForGameStart(EntryKind kind) { return kind == EntryKind::Rate || kind == EntryKind::Event; }

// Only the matches against strangers let the exempt list play offline.
bool ExemptPassesNetwork(EntryKind kind) { return kind == EntryKind::Rate || kind == EntryKind::Event; }

// With the gate clear and no account being recreated, Friend and PartnerLink get through here
// whatever the event flags say. EventFriend needs both of them: with eventPlayEnabled true and
// eventModeServer false, Event passes and EventFriend is refused.
bool SilentlyRefused(EntryKind kind, const EntryFacts& f) {
  if (WaitsForGameStart(kind) && f.gate.waitingGameStart) return true;
  if (f.gate.waitingGameTVSceneLoad || f.recreatingAccount) return true;
  if (IsEventEntry(kind) && !f.eventPlayEnabled) return true;
  return kind == EntryKind::EventFriend && !f.eventModeServer;
}

struct ModeHandOver {
  core::GameModeType mode;
  std::string_view lastGameMode;
  bool isGameTV;
  bool isEventFriendBattle;
};

// EventFriend and PartnerLink hand over the same mode and name as a plain friend room; just their
// flag tells the three apart, so a reader of the mode alone cannot.
ModeHandOver HandOverFor(EntryKind kind) {
  switch (kind) {
    case EntryKind::Rate: return {core::GameModeType::Rate, "rate", false, false};
    case EntryKind::Event: return {core::GameModeType::Event, "event", false, false};
    case EntryKind::Friend: return {core::GameModeType::Friend, "friend", false, false};
    case EntryKind::EventFriend: return {core::GameModeType::Friend, "friend", false, true};
    case EntryKind::PartnerLink: return {core::GameModeType::Friend, "friend", true, false};
  }
  // Reached only by a value outside the enumerators. The switch has no default, which lets a
  // compiler warn when a new kind is left out.
  return {core::GameModeType::Rate, "rate", false, false};
}

}  // namespace

// The first matching refusal wins, so the order decides which alert a user sees: someone both
// offline and banned, and not exempt, gets Offline.
EntryVerdict DecideEntry(EntryKind kind, const EntryFacts& f) {
  if (SilentlyRefused(kind, f)) return EntryVerdict::Silent;
  // An exempt user without network gets past this line for Rate but is stopped for Friend.
  if (f.offline && !(f.exempt && ExemptPassesNetwork(kind))) return EntryVerdict::Offline;
  // Here the exemption holds for every kind, unlike the network test above; the version test below
  // has no exemption at all.
  if (f.banned && !f.exempt) return EntryVerdict::Banned;
  if (f.requireUpdate || f.seasonOutdated) return EntryVerdict::UpdateRequired;
  return EntryVerdict::Go;
}

EntryAlertText AlertTextFor(EntryKind kind, EntryVerdict verdict) {
  switch (verdict) {
    case EntryVerdict::Offline: return {"通信状況を確認してください。", "Please check your network connection."};
    case EntryVerdict::Banned:
      return {kind == EntryKind::PartnerLink ? "利用を禁止されました。" : "利用ができません。", "Sorry, You are banned."};
    case EntryVerdict::UpdateRequired:
      return {"お手数おかけしますが最新版へのアップデートをお願いいたします", "Please update to the latest version."};
    case EntryVerdict::Go:
    case EntryVerdict::Silent: break;
  }
  return {};
}

EntryFacts GatherEntryFacts(engine::Runtime& rt, const TitleEntryGate& gate) {
  const core::QZMrxConfig& config = core::QZMrxConfig::Instance(rt);
  core::GameId& id = core::GameId::Instance(rt);
  EntryFacts f;
  f.gate = gate;
  f.recreatingAccount = backend::PlayfabManager::Instance(rt).recreatingAccount;
  f.eventPlayEnabled = config.IsEnableEventPlay();
  f.eventModeServer = config.isEventModeServer;
  f.offline = core::DeviceOf(rt).reachability == platform::Reachability::NotReachable;
  f.exempt = id.IsExempt(id.GetAndGenerateUserId());
  f.banned = id.isBanned_renew();
  // Only a stored 1 demands the update; other numbers count as no demand.
  f.requireUpdate = keys::Read(core::StoresOf(rt), keys::RequireUpdate) == 1;
  f.seasonOutdated = !config.isCurrentSeasonVersiionOK();
  return f;
}

bool RunEntryChecks(engine::Runtime& rt, EntryKind kind, const TitleEntryGate& gate) {
  const EntryVerdict verdict = DecideEntry(kind, GatherEntryFacts(rt, gate));
  if (verdict == EntryVerdict::Silent) return false;
  // Must stay between the silent return and the Go return, so that accepted and refused presses
  // both give the haptic and silent ones do not.
  core::QZCommonAction::Instance(rt).HapticAction(platform::HapticKind::SelectionChange);
  if (verdict == EntryVerdict::Go) return true;

  const EntryAlertText text = AlertTextFor(kind, verdict);
  core::QZSimpleAlert* alert = core::QZSimpleAlert::InScene(rt);
  if (!alert) {
    rt.log().Warning("title: an entry was refused but the scene has no alert: " + std::string(text.en));
    return false;
  }
  // The callback keeps a reference to the runtime, which therefore has to outlive the alert.
  if (verdict == EntryVerdict::UpdateRequired) alert->Show(text.jp, text.en, [&rt] { OpenTitleStorePage(rt); });
  else alert->Show(text.jp, text.en);
  return false;
}

// Writes both flags on every entry, so none survives from an earlier one: Rate after EventFriend
// sets isEventFriendBattle back to false.
void SetEntryMode(engine::Runtime& rt, EntryKind kind) {
  const ModeHandOver handOver = HandOverFor(kind);
  core::QZMrxConfig& config = core::QZMrxConfig::Instance(rt);
  config.gameMode = handOver.mode;
  config.isGameTV = handOver.isGameTV;
  config.isEventFriendBattle = handOver.isEventFriendBattle;
  keys::Write(core::StoresOf(rt), keys::lastgamemode, handOver.lastGameMode);
}

void OpenTitleStorePage(engine::Runtime& rt) {
  const core::BuildSettings& settings = core::BuildSettingsOf(rt);
  const bool android = core::DeviceOf(rt).platform == platform::PlatformKind::Android;
  const std::string& url = android ? settings.playStoreUrl : settings.appStoreUrl;
  platform::Links* links = rt.services().Get<platform::Links>();
  // Without a registered Links service a recording one is registered in its place, so Open below
  // has an object to call.
  if (!links) links = &rt.services().Set<platform::Links>(std::make_shared<platform::RecordingLinks>(&rt.log()));
  links->Open(url);
}

}  // namespace zt::title
