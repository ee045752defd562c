/*
 * Runs one dump, get or set command against the four stores of a profile. RunStoreTool parses the
 * arguments, Execute opens the stores and hands over to Dump, Get or Set, and their exit code
 * travels back up. Values go to `out` while errors and notes go to `err`, so piped output stays
 * free of messages. LookUp consults the key index, which gives Get its defaults and Set the store
 * and type of a known key. The usage text after a bad command line or value is added in
 * RunStoreTool, not where the error is found.
 */
#include "tools/store/store_tool.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/identity/game_id.h"
#include "core/keys/key_index.h"
#include "engine/log.h"
#include "platform/profile.h"

namespace zt::tools {

namespace {

namespace fs = std::filesystem;
using platform::StoreKind;
using platform::ValueType;

constexpr std::string_view kUsage =
    "usage: ziptumble-store dump --profile DIR\n"
    "       ziptumble-store get  --profile DIR KEY [--store pref|obscured|savefile|keychain]\n"
    "       ziptumble-store set  --profile DIR KEY VALUE [--store STORE]\n"
    "                            [--type int|long|float|bool|string|int-list|bool-list]\n"
    "       ziptumble-store --help\n";

// Listed in this order: sorted by store name.
constexpr std::array<StoreKind, 4> kStoresByName = {StoreKind::Keychain, StoreKind::Obscured, StoreKind::Preference,
                                                    StoreKind::SaveFile};

// Unless `help` is set, a CommandLine returned by Parse has a non-empty `profile` and exactly as
// many `positional` entries as its command takes, so Get and Set index them without checking.
struct CommandLine {
  std::string command;
  fs::path profile;
  std::vector<std::string> positional;
  std::optional<StoreKind> store;
  std::optional<ValueType> type;
  bool help = false;
};

// An empty message means no error so far; Parse relies on that to decide whether to stop.
struct UsageError {
  std::string message;
};

// Reads left to right: the first word that is not an option is the command and later ones are its
// arguments. A repeated option keeps its last value. Only a leading "--" marks an unknown option,
// so in `set --profile DIR KEY -5` the -5 is taken as the value.
std::optional<CommandLine> Parse(const std::vector<std::string>& args, UsageError& error) {
  CommandLine cl;
  bool haveProfile = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool takesValue = a == "--profile" || a == "--store" || a == "--type";
    // Checked up front so that args[++i] in the branches below has an element to read.
    if (takesValue && i + 1 >= args.size()) {
      error.message = a + " needs a value";
      return std::nullopt;
    }
    if (a == "--help" || a == "-h") {
      cl.help = true;  // whatever else the line says
      return cl;
    }
    if (a == "--profile") {
      cl.profile = args[++i];
      haveProfile = true;
    } else if (a == "--store") {
      cl.store = platform::StoreKindFromName(args[++i]);
      if (!cl.store) error.message = "unknown store \"" + args[i] + "\"";
    } else if (a == "--type") {
      cl.type = platform::ValueTypeFromName(args[++i]);
      if (!cl.type) error.message = "unknown type \"" + args[i] + "\"";
    } else if (a.starts_with("--")) {
      error.message = "unknown option " + a;
    } else if (cl.command.empty()) {
      cl.command = a;
    } else {
      cl.positional.push_back(a);
    }
    // One check serves all the branches above, so the first error is the one reported.
    if (!error.message.empty()) return std::nullopt;
  }
  // 99 stands for a command that is missing or unknown; the next line tells the two apart.
  const size_t wanted = cl.command == "dump" ? 0 : cl.command == "get" ? 1 : cl.command == "set" ? 2 : 99;
  if (wanted == 99) error.message = cl.command.empty() ? "no command" : "unknown command \"" + cl.command + "\"";
  else if (!haveProfile || cl.profile.empty()) error.message = "--profile DIR is required";
  else if (cl.positional.size() != wanted) error.message = cl.command + " takes " + std::to_string(wanted) + " argument(s)";
  if (!error.message.empty()) return std::nullopt;
  return cl;
}

const platform::ListableStore& Listing(const platform::SqliteStores& s, StoreKind kind) {
  switch (kind) {
    case StoreKind::Preference: return *s.prefs;
    case StoreKind::Obscured: return *s.obscured;
    case StoreKind::SaveFile: return *s.saveFile;
    // Leaves the switch for the return below, so that the function ends in a return on every path.
    case StoreKind::Keychain: break;
  }
  return *s.keychain;
}

// Keys are printed as they are unless they would break the line format.
std::string KeyText(const std::string& key) {
  // The cast matters where char is signed: the bytes of non-ASCII UTF-8 text would be negative,
  // compare below 0x20 and force quoting. A tab or newline in a key does need it, since Dump
  // separates columns with tabs and rows with newlines.
  const bool plain = std::none_of(key.begin(), key.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
  // With the replace handler, invalid UTF-8 is substituted; the library's default handler would
  // throw.
  return plain ? key : nlohmann::json(key).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string_view Unreadable(StoreKind kind) { return kind == StoreKind::Obscured ? "<tampered>" : "<unreadable>"; }

std::string Describe(StoreKind kind, const std::string& key) {
  return std::string(platform::StoreKindName(kind)) + " \"" + key + "\"";
}

// The index's entry for `key` in the chosen store: nothing for an unknown key; a usage
// error when the key is ambiguous or belongs to another store than the one asked for.
struct KnownKey {
  std::optional<core::keys::KeyInfo> info;
  bool usageError = false;
};

KnownKey LookUp(const std::string& key, std::optional<StoreKind> store, std::ostream& err) {
  // The unfiltered list is kept beside `known` so that a key of another store can be told from a
  // key the index lacks.
  const auto all = core::keys::LookUpKey(key);
  auto known = all;
  // Without --store the predicate is false throughout and nothing is removed.
  std::erase_if(known, [&](const auto& k) { return store && k.store != *store; });
  if (known.size() > 1) {
    err << "\"" << key << "\" is a key of more than one store; pass --store\n";
    return {std::nullopt, true};
  }
  if (known.empty() && !all.empty()) {
    err << "\"" << key << "\" is a key of the " << platform::StoreKindName(all.front().store) << " store\n";
    return {std::nullopt, true};
  }
  return {known.empty() ? std::nullopt : std::optional(known.front()), false};
}

int Dump(const platform::SqliteStores& stores, std::ostream& out) {
  for (StoreKind kind : kStoresByName) {
    for (const auto& e : Listing(stores, kind).Entries()) {
      // An entry whose value is absent still gets its row, with a marker in the last column.
      out << platform::StoreKindName(kind) << '\t' << KeyText(e.key) << '\t' << e.type << '\t'
          << (e.value ? platform::FormatValue(*e.value, true) : std::string(Unreadable(kind))) << '\n';
    }
  }
  return kExitOk;
}

int Get(const platform::SqliteStores& stores, const CommandLine& cl, std::ostream& out, std::ostream& err) {
  const std::string& key = cl.positional[0];
  // Hits are collected from all the stores in question, so a key stored twice is reported as
  // ambiguous and not answered from whichever store comes first.
  std::vector<std::pair<StoreKind, platform::StoredEntry>> found;
  for (StoreKind kind : kStoresByName) {
    if (cl.store && *cl.store != kind) continue;
    if (auto e = Listing(stores, kind).Find(key)) found.emplace_back(kind, std::move(*e));
  }
  if (found.size() > 1) {
    err << "\"" << key << "\" is in more than one store; pass --store\n";
    return kExitUsage;
  }
  if (found.size() == 1) {
    const auto& [kind, entry] = found.front();
    // An entry that exists but has no value is a failure; it does not fall back to the default.
    if (!entry.value) {
      err << Describe(kind, key) << (kind == StoreKind::Obscured ? " fails to authenticate" : " cannot be read") << '\n';
      return kExitFailed;
    }
    out << platform::FormatValue(*entry.value, false) << '\n';
    return kExitOk;
  }

  // Not stored: a known key reads as its default, as in the game.
  const KnownKey known = LookUp(key, cl.store, err);
  // LookUp has already written the reason to `err`.
  if (known.usageError) return kExitUsage;
  const auto def = known.info ? core::keys::DefaultValue(*known.info) : std::nullopt;
  if (!def) {
    err << "\"" << key << "\" is not stored\n";
    return kExitFailed;
  }
  // The note goes to `err`, so `out` receives the bare value just as for a stored key.
  err << Describe(known.info->store, key) << " is not stored; its default:\n";
  out << platform::FormatValue(*def, false) << '\n';
  return kExitOk;
}

// Settles store and type, checks and parses the value, and only then writes. A known key needs
// neither --store nor --type; an unknown key needs both.
int Set(const platform::SqliteStores& stores, const CommandLine& cl, std::ostream& err) {
  const std::string& key = cl.positional[0];
  const std::string& text = cl.positional[1];
  const KnownKey known = LookUp(key, cl.store, err);
  if (known.usageError) return kExitUsage;
  std::optional<StoreKind> store = cl.store;
  std::optional<ValueType> type = cl.type;
  if (known.info) {
    const auto& k = *known.info;
    if (type && *type != k.type) {
      err << Describe(k.store, key) << " holds " << platform::ValueTypeName(k.type) << ", not "
          << platform::ValueTypeName(*type) << '\n';
      return kExitUsage;
    }
    // A --store that was given already equals k.store here, because LookUp filtered by it; that is
    // why only the type is compared above.
    store = k.store;
    type = k.type;
  }
  if (!store || !type) {
    err << "\"" << key << "\" is not a known key; pass --store and --type\n";
    return kExitUsage;
  }
  if (!platform::StoreHoldsType(*store, *type)) {
    err << "the " << platform::StoreKindName(*store) << " store holds no " << platform::ValueTypeName(*type) << '\n';
    return kExitUsage;
  }
  const auto value = platform::ParseValue(*type, text);
  if (!value) {
    err << "\"" << text << "\" is not a " << platform::ValueTypeName(*type) << '\n';
    return kExitUsage;
  }
  platform::Stores plain = stores.AsStores();
  platform::WriteStoredValue(plain, *store, key, *value);
  // Read back: a store that could not be opened drops writes with only a log line.
  const auto back = Listing(stores, *store).Find(key);
  // Both sides are optionals and `value` is known to be set, so an entry that reads back without a
  // value counts as not written too.
  if (!back || back->value != value) {
    err << Describe(*store, key) << " was not written\n";
    return kExitFailed;
  }
  return kExitOk;
}

int Execute(const CommandLine& cl, std::ostream& out, std::ostream& err) {
  std::error_code ec;
  // Only dump and get demand an existing directory. The error_code overload keeps the test from
  // throwing, and a failed query counts as no directory.
  if (cl.command != "set" && !fs::is_directory(cl.profile, ec)) {
    err << "ziptumble-store: no profile at " << cl.profile.string() << '\n';
    return kExitFailed;
  }

  // Declared before `stores`, which are opened with it, and so destroyed after them.
  engine::Log log("store");
  log.SetLevel(engine::LogLevel::Warning);
  const platform::SqliteStores stores =
      platform::Profile(cl.profile).OpenSqlite(log, core::GameId::ObscuredStoreOptions());
  if (cl.command == "dump") return Dump(stores, out);
  if (cl.command == "get") return Get(stores, cl, out, err);
  return Set(stores, cl, err);
}

}  // namespace

int RunStoreTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  UsageError error;
  const auto cl = Parse(args, error);
  if (!cl) {
    err << "ziptumble-store: " << error.message << '\n' << kUsage;
    return kExitUsage;
  }
  if (cl->help) {
    out << kUsage;
    return kExitOk;
  }
  const int result = Execute(*cl, out, err);
  // Get and Set have already explained the problem on `err`, so only the usage text is added.
  if (result == kExitUsage) err << kUsage;
  return result;
}

}  // namespace zt::tools
