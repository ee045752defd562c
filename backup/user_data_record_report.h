// The data-record report: each backup and each completed restore is posted, with its
// payload, to the game's report server for support. The payload goes without the login
// identifier, and the transfer password is never part of it: the report server is not a
// place for credentials.
#pragma once

#include <string>
#include <string_view>

#include "engine/singleton.h"

namespace zt::backup {

struct UserDataRecordTmp {
  std::string datacontent;
  std::string mrxid;
  std::string playfabid;
  std::string appversion;
  std::string os;
  std::string username;
  std::string completed = "false";
};

class UserDataRecordReport final : public engine::SingletonComponent<UserDataRecordReport> {
 public:
  static constexpr std::string_view kInstanceObjectName = "UserDataRecordReport";
  static constexpr std::string_view kPath = "/top/register_userdata_tmp_record";

  // Posts at once, no retry; the answer is a log line. A `contenttext` that is not a payload
  // is sent empty, and a payload's login identifier is blanked, whoever passes it in.
  void PostDataRecord(std::string_view contenttext);
  // The record as it would be posted now.
  UserDataRecordTmp Record(std::string_view contenttext);
};

}  // namespace zt::backup
