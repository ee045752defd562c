// The configuration record of a run: the mode, keyword and event of the match being
// entered, the current season, partner-tournament values, synchronisation tuning and server
// switches from title data, the sky colours, and the policy questions built on them.
// Nothing here is persisted: every launch starts from these initial values.
#pragma once

#include <string>
#include <string_view>

#include "core/config/game_mode.h"
#include "engine/math.h"
#include "engine/singleton.h"

namespace zt::core {

class QZMrxConfig final : public engine::SingletonComponent<QZMrxConfig> {
 public:
  static constexpr std::string_view kInstanceObjectName = "QZMrxConfig";

  // Constants of the build.
  static constexpr int kSeasonNumberLocal = 7;
  static constexpr bool isDevelopMode = false;
  static constexpr bool XWTestMode = false;
  static constexpr int XWVersion = 2;  // sent to the opponent as a player property

  int seasonNumberLocal = kSeasonNumberLocal;
  int seasonNumberServer = 7;                  // "CurrentSeasonNumber"
  GameModeType gameMode = GameModeType::Rate;
  std::string eventID = "dinosaur";            // "EventID7"
  std::string friendWord;                      // empty: no friend room is being entered
  std::string room_id_tv;                      // partner-tournament link values
  std::string user_id_tv;
  std::string match_id_tv;
  bool isGameTV = false;
  bool isStrictModeOn = false;                 // "StrictMode2"
  float strictModeDelayTime = 0.8f;            // seconds, "StrictModeDelayTime"
  float strictModeCheckDuration = 0.6f;        // seconds, "StrictModeCheckDuration"
  bool delayFixTween = false;                  // "DelayFixTween"
  float receiveOpponentFailDelay = 0.4f;       // seconds, "ReceiveOpponentFailDelay"
  bool isEventModeServer = false;              // "EventModeServer7"
  bool isEventFriendBattle = false;
  bool night = true;
  engine::Color skyColor = engine::Color::FromBytes(49, 208, 251, 255);
  engine::Color darkSkyColor = engine::Color::FromBytes(29, 42, 63, 255);
  bool StopRecordGameMovieFromServer = false;  // "StopRecordGameMovie"
  bool useChangeButton = true;
  std::string fileServer = "sakura";           // "FileServer"; "aws" selects the second server
  std::string vexcuplink50;                    // from the build settings when the instance starts
  std::string xWRecordTitleEn = "・Event(2022.1)";
  std::string XWRecordTitleJp = "・イベント(2022.1)";
  bool displayOpponentName = true;
  float iceGroundFriction = 0.0003f;
  int iceModeRandomNumber = 3;                 // "IceModeRandomNumber", see SetIceModeRandomNumber
  bool bluegemShopMaintenance = false;         // "BluegemShopMaintenance"
  bool stopBanCheck = false;                   // "StopBanCheck"
  bool isReadySaveGameDataToPlayfab = false;   // "SaveGameData"

  // Whether the platform's screen recorder can record on this device. The desktop build has
  // none; a platform layer with a recorder sets this when it starts.
  bool screenRecorderAvailable = false;

  bool isCurrentSeasonVersiionOK() const { return seasonNumberLocal >= seasonNumberServer; }
  bool isStopCoinAndShop() const;
  // Always true off iPhone/iPad; there, only with consent (granted once automatically to a
  // player who has started 15 or more matches by the first question).
  bool isUseLeaderboard();
  bool isXWEventNow() const { return false; }
  bool IsIOS11OrPreviousVersion() const { return false; }
  bool isUseReplayFunction() const;
  bool IsSHARPDevice() const;
  bool IsNotForReplayDevice() const;
  // True until the local time passes "EventEndDateStr"; false when it is missing or malformed.
  bool IsEnableEventPlay() const;

  // Title data: N of the one-in-N ice-stage draw; anything below 2 stores 1.
  void SetIceModeRandomNumber(int value) { iceModeRandomNumber = value < 2 ? 1 : value; }
  // Title data "SaveGameData": the field and the obscured flag that login reads.
  void SetReadySaveGameDataToPlayfab(bool ready);

 protected:
  void OnInstanceAwake() override;
};

}  // namespace zt::core
