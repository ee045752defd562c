// The checks that guard every entry into a match from the title: silent refusals while the
// title is not ready, a selection haptic, then network, ban and version, each failing with
// the shared alert. The decision is a pure function of the facts, so a table can test it;
// RunEntryChecks gathers the facts from a runtime and plays the outcome.
#pragma once

#include <string_view>

namespace zt::engine {
class Runtime;
}

namespace zt::title {

enum class EntryKind {
  Rate,         // the play button
  Event,        // the event menu's play button
  Friend,       // a keyword room
  EventFriend,  // a keyword room with the event's rules
  PartnerLink,  // a partner-tournament link
};

// What the title scene itself holds while it runs.
struct TitleEntryGate {
  bool waitingGameStart = false;        // the first 0.3 s after the title started
  bool waitingGameTVSceneLoad = false;  // a partner-tournament link is being handled
};

// Everything the checks ask, gathered once per press.
struct EntryFacts {
  TitleEntryGate gate;
  bool recreatingAccount = false;  // the backend makes a fresh account
  bool eventPlayEnabled = false;   // IsEnableEventPlay()
  bool eventModeServer = false;    // isEventModeServer
  bool offline = false;            // the device reports no network at all
  bool exempt = false;             // the user is on the build's exempt list
  bool banned = false;             // isBanned_renew()
  bool requireUpdate = false;      // "RequireUpdate" 1
  bool seasonOutdated = false;     // seasonNumberLocal below seasonNumberServer
};

enum class EntryVerdict {
  Go,
  Silent,          // nothing at all happens, not even a haptic
  Offline,         // network alert
  Banned,          // ban alert
  UpdateRequired,  // update alert; its OK opens the store page
};

EntryVerdict DecideEntry(EntryKind kind, const EntryFacts& facts);

// The alert text of a refusal (empty for Go and Silent).
struct EntryAlertText {
  std::string_view jp;
  std::string_view en;
};
EntryAlertText AlertTextFor(EntryKind kind, EntryVerdict verdict);

EntryFacts GatherEntryFacts(engine::Runtime& runtime, const TitleEntryGate& gate);

// Runs the checks for one press: the haptic once past the silent refusals, the scene's
// alert for a refusal. True when the entry may go on.
bool RunEntryChecks(engine::Runtime& runtime, EntryKind kind, const TitleEntryGate& gate);

// What an entry hands the game scene: the mode in QZMrxConfig and "lastgamemode", and the
// partner and event-friend flags. Keywords are the friend entries' own business.
void SetEntryMode(engine::Runtime& runtime, EntryKind kind);

// The game's store page: the App Store on iPhone/iPad and elsewhere, the Play Store on Android.
void OpenTitleStorePage(engine::Runtime& runtime);

}  // namespace zt::title
