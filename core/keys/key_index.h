// Every key the game keeps on the device, with its store, type and the default a read
// returns when the key is absent: one constant per stored name (core/keys/keys.h, made from
// core/keys/key_list.def), typed Read/Write/Has/Delete over a platform::Stores
// (key_access.h), the record key scheme (record_keys.h) and a table of all keys for tools
// (key_table.h). Include this header for all of them.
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

#include "core/keys/key_access.h"
#include "core/keys/key_table.h"
#include "core/keys/key_types.h"
#include "core/keys/keys.h"
#include "core/keys/record_keys.h"
