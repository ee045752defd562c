/*
 * Plays a set number of matches without a person, paced against the wall clock. RunHeadless builds
 * a HeadlessSession, calls Begin once, then alternates a runtime tick with AfterFrame until
 * AfterFrame returns true or the timeout passes. AfterFrame reads the match state from the
 * AnimalGenerator in the scene and runs the session's countdowns, which decide when NextMatch is
 * called and when the run is over. Options from the environment must be filled in before the
 * session is built, since it keeps its own copy.
 */
#include "headless/headless_run.h"

#include "title/friend/friend_keyword.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <random>
#include <thread>

#include "core/config/qz_mrx_config.h"
#include "core/keys/key_index.h"
#include "core/services.h"
#include "engine/runtime.h"
#include "headless/auto_player.h"
#include "headless/bot_level.h"
#include "match/animal_generator.h"
#include "match/director/game_director.h"
#include "match/game_scene_names.h"
#include "title/friend/friend_keyword.h"

namespace zt::headless {

namespace {

namespace keys = core::keys;
namespace names = match::scene_names;

constexpr double kMaxTimeScale = 100.0;

// strtod stops at the first character it cannot use, so asking for the end of the text there
// refuses "3x" and "abc", while "1e3" gives 1000. Infinity, also from overflow, and nan are caught
// by isfinite.
std::optional<double> PositiveNumber(const char* text) {
  if (!text || !*text) return std::nullopt;
  char* end = nullptr;
  const double v = std::strtod(text, &end);
  if (*end != '\0' || !std::isfinite(v) || v <= 0.0) return std::nullopt;
  return v;
}

// Rounded to 1e-3 and printed so that the same float prints the same on both clients; a
// value that rounds to zero prints without a sign.
void AppendRounded(std::string& out, float value) {
  double v = std::round(static_cast<double>(value) * 1000.0) / 1000.0;
  // -0.0004 rounds to -0.0, which compares equal to 0.0; the assignment drops the sign that would
  // otherwise print as "-0.000".
  if (v == 0.0) v = 0.0;
  char buf[32];
  std::snprintf(buf, sizeof buf, " %.3f", v);
  out += buf;
}

std::string_view LastGameModeName(core::GameModeType mode) {
  switch (mode) {
    case core::GameModeType::Friend: return "friend";
    case core::GameModeType::Event: return "event";
    case core::GameModeType::Rate: break;
  }
  return "rate";
}

}  // namespace

// An unset variable or a refused value leaves its option as the caller set it. complain is called
// without a test, so it must hold a function.
void ApplyHeadlessEnvironment(HeadlessOptions& options, const std::function<void(const std::string&)>& complain) {
  if (const char* scale = std::getenv("ZT_TIME_SCALE")) {
    const auto v = PositiveNumber(scale);
    if (v && *v <= kMaxTimeScale) options.timeScale = *v;
    else complain(std::string("ZT_TIME_SCALE must be a number above 0 and at most 100, not \"") + scale + "\"; using 1");
  }
  if (const char* file = std::getenv("ZT_DUMP_TOWERS"); file && *file) options.dumpTowersFile = file;
  if (const char* timeout = std::getenv("ZT_TIMEOUT")) {
    if (const auto v = PositiveNumber(timeout)) options.timeoutSeconds = *v;
    else complain(std::string("ZT_TIMEOUT must be a positive number of seconds, not \"") + timeout + "\"; ignored");
  }
}

std::string TowerLine(const match::AnimalGenerator& g) {
  std::string out;
  for (size_t i = 0; i < g.createdAnimals.size(); ++i) {
    auto go = g.createdAnimals[i].lock();
    if (!go || go->destroyed()) continue;
    // An animal with no entry in the order list goes by its own position in createdAnimals.
    const int32_t index = i < g.createdAnimalsOrder.size() ? g.createdAnimalsOrder[i] : static_cast<int32_t>(i);
    const auto slot = static_cast<size_t>(index);
    // A negative index turns into a huge slot in the cast above, so this one comparison covers
    // both ends of the range and gives -1.
    const int32_t number = slot < g.gameInfoAnimalNum.size() ? g.gameInfoAnimalNum[slot] : -1;
    if (!out.empty()) out += ';';
    out += std::to_string(index) + ' ' + std::to_string(number);
    const engine::Vec2 p = go->transform().position();
    AppendRounded(out, p.x);
    AppendRounded(out, p.y);
    float r = std::fmod(go->transform().rotation(), 360.0f);
    // fmod keeps the sign of its first argument: -90 stays -90 and becomes 270 here, while 725 is
    // already 5.
    if (r < 0.0f) r += 360.0f;
    AppendRounded(out, r);
  }
  return out;
}

HeadlessSession::HeadlessSession(engine::Runtime& runtime, HeadlessOptions options)
    : runtime_(runtime), options_(std::move(options)) {}

HeadlessSession::~HeadlessSession() {
  if (towers_) std::fclose(towers_);
}

bool HeadlessSession::Begin() {
  if (!options_.dumpTowersFile.empty()) {
    // Mode "w" empties a file left by an earlier run. It is opened before anything else so that a
    // bad path stops the run before a match is searched for.
    towers_ = std::fopen(options_.dumpTowersFile.c_str(), "w");
    if (!towers_) {
      runtime_.log().Error("headless: cannot write the tower file " + options_.dumpTowersFile);
      return false;
    }
  }
  if (options_.autoplay) {
    const uint64_t seed = options_.autoPlayerSeed ? *options_.autoPlayerSeed : std::random_device{}();
    AutoPlayer& player = AutoPlayer::Instance(runtime_);
    // A fixed level takes precedence over following the opponent's rating; the seed goes in either
    // way.
    if (options_.level) player.Configure(SettingsForLevel(*options_.level, seed));
    else player.FollowOpponentRating(seed);
  }
  return EnterGameScene();
}

bool HeadlessSession::EnterGameScene() {
  core::QZMrxConfig& config = core::QZMrxConfig::Instance(runtime_);
  platform::Stores& stores = core::StoresOf(runtime_);
  // Must be set before LoadScene, because the generator reads gameMode from this config while its
  // scene starts.
  config.gameMode = options_.mode;
  if (options_.mode == core::GameModeType::Friend) {
    // The field refuses a keyword the room service cannot take; a search with it would wait for ever.
    const std::string prefix(keys::Read(stores, keys::FriendRoomConnectPrefix));
    // Checked before the keyword is stored anywhere, so a refused one leaves friendWord and both
    // room keys as they were.
    if (title::CheckKeyword(options_.keyword, prefix, false) != title::KeywordProblem::None) {
      runtime_.log().Error("headless: the keyword cannot name a friend room (at most " +
                           std::to_string(title::KeywordByteLimit(prefix, false)) + " bytes of printable text)");
      return false;
    }
    // What the title does when a keyword is entered: the room word names the bucket, the
    // room name the record scope.
    config.friendWord = options_.keyword;
    keys::Write(stores, keys::roomword, options_.keyword);
    keys::Write(stores, keys::roomname, options_.keyword);
  }
  keys::Write(stores, keys::lastgamemode, LastGameModeName(options_.mode));
  stores.obscured->Save();
  reloadIn_ = -1.0f;
  return runtime_.LoadScene(names::kGameScene);
}

void HeadlessSession::NextMatch() {
  // A person retries through the end menu; so does the headless player, and only where
  // the menu sends it elsewhere does it enter the game scene the way the title would.
  match::GameDirector* director = match::GameDirector::Find(runtime_);
  if (director && runtime_.activeScene().name() == names::kGameScene) {
    // Pressing retry is itself the attempt to start; only the outcome Started ends the work here,
    // and other outcomes fall through to a full scene entry.
    if (director->RetryButtonPressed() == match::RetryOutcome::Started) {
      reloadIn_ = -1.0f;
      return;
    }
    runtime_.log().Info("headless: retry did not start a match; entering the game scene again");
  }
  EnterGameScene();
}

match::AnimalGenerator* HeadlessSession::Generator() const {
  engine::GameObject* go = runtime_.Find(names::kAnimalGenerator);
  return go ? go->GetComponent<match::AnimalGenerator>() : nullptr;
}

void HeadlessSession::Print(const std::string& line) {
  if (options_.printLine) {
    options_.printLine(line);
    return;
  }
  std::fputs((line + "\n").c_str(), stdout);
  std::fflush(stdout);
}

// The stages are tested from last to first: run over, closing, pausing, wrong scene, match in
// play. The pause comes before the scene check, so being at the title is logged once and not on
// each frame of the wait.
bool HeadlessSession::AfterFrame() {
  if (done_) return true;
  const float dt = runtime_.time().deltaTime;
  if (closingLeft_ >= 0.0f) {
    closingLeft_ -= dt;
    done_ = closingLeft_ < 0.0f;
    return done_;
  }
  if (reloadIn_ >= 0.0f) {
    reloadIn_ -= dt;
    if (reloadIn_ < 0.0f) NextMatch();
    return false;
  }
  if (runtime_.activeScene().name() != names::kGameScene) {
    // A match that lost its room service goes to the title; a headless player searches again.
    runtime_.log().Info("headless: back at \"" + runtime_.activeScene().name() + "\"; searching again");
    reloadIn_ = kPauseBetweenMatches;
    return false;
  }
  match::AnimalGenerator* g = Generator();
  if (!g) return false;
  // A different object means a new match, so the per-match state starts over. The weak reference
  // yields null once the old object is gone, so a new one at the same address is still noticed.
  if (generatorObject_.lock().get() != &g->gameObject()) {
    generatorObject_ = g->gameObject().weak();
    reported_ = false;
    fixesSeen_ = 0;
  }
  // Comes before the result check, so a fix applied on the final frame is still written under this
  // match's number. Several fixes within one frame give one line with the latest count.
  if (towers_ && g->appliedFixCount() != fixesSeen_) {
    fixesSeen_ = g->appliedFixCount();
    const std::string line = "match " + std::to_string(played_ + 1) + " fix " + std::to_string(fixesSeen_) + ": " +
                             TowerLine(*g) + "\n";
    std::fputs(line.c_str(), towers_);
    std::fflush(towers_);
  }
  // The ended match stays in the scene for a while; reported_ keeps it from being counted again.
  if (reported_ || !g->isGameEnded) return false;
  reported_ = true;
  ++played_;
  Print("match " + std::to_string(played_) + ": " + (g->gameWin ? "win" : "lose") + " score " +
        std::to_string(g->score));
  if (played_ >= options_.matches) closingLeft_ = kClosingSeconds;
  else reloadIn_ = kPauseBetweenMatches;
  return false;
}

int RunHeadless(engine::Runtime& runtime, const HeadlessOptions& options) {
  HeadlessSession session(runtime, options);
  if (!session.Begin()) return 1;
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  // At scale 1 a frame lasts about 16.7 ms, at scale 3 about 5.6 ms. The lower bound of 1e-3 keeps
  // a zero or negative scale from reaching the division.
  const auto frame = std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double>(kHeadlessFrame / std::max(options.timeScale, 1e-3)));
  // After a stall the run goes on from now instead of racing to catch up.
  const auto maxLag = std::chrono::milliseconds(250);
  auto next = start;
  for (;;) {
    // The step is the same at any time scale; only the sleep below changes, so the game sees equal
    // frames however fast it runs.
    runtime.Tick(kHeadlessFrame);
    // Tested before the timeout, so a run that finishes on its last permitted frame still returns
    // 0.
    if (session.AfterFrame()) return 0;
    const auto now = Clock::now();
    if (options.timeoutSeconds && now - start > std::chrono::duration<double>(*options.timeoutSeconds)) {
      char line[160];
      std::snprintf(line, sizeof line, "headless: %d of %d matches played after %g s; giving up",
                    session.matchesPlayed(), options.matches, *options.timeoutSeconds);
      runtime.log().Error(line);
      return kExitTimedOut;
    }
    // Counted on from the previous deadline and not from now, so small delays are made up by
    // shorter sleeps. A lag of 100 ms is worked off by frames without sleep.
    next += frame;
    if (next > now) std::this_thread::sleep_until(next);
    else if (now - next > maxLag) next = now;
  }
}

}  // namespace zt::headless
