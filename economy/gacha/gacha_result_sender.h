// Reports every gacha draw to the report server ("/top/gacharesult_register").
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/singleton.h"

namespace zt::economy {

struct GachaResultReportInfo {
  int32_t resultanimal = 0;
  int32_t resultspicy = 0;
  int32_t gachaspicy = 0;  // the only kind of draw there is
  int32_t gachacount = 0;  // draws before this one
  int32_t coincount = 0;   // coins before this draw
  std::string sendermrxid, senderplayfabid, version, os, sendername, title;
};

class GachaResultSender final : public engine::SingletonComponent<GachaResultSender> {
 public:
  static constexpr std::string_view kInstanceObjectName = "GachaResultSender";
  static constexpr std::string_view kPath = "/top/gacharesult_register";

  void PostGachaResult(int32_t resultanimal, int32_t resultspicy, int32_t coincount, int32_t gachacount);
};

}  // namespace zt::economy
