/*
 * Builds the start panels' name lines and the banners' record line as plain strings. The functions
 * keep no state and depend only on their arguments; the caller supplies the language and puts the
 * text on screen.
 */
#include "match/profile/profile_texts.h"

#include "core/localisation/localized_text.h"

namespace zt::match {

namespace {

using core::MRXLanguage;

std::string Prefixed(const core::LocalizedText& prefix, MRXLanguage language, std::string_view name) {
  return std::string(prefix.For(language)) + std::string(name);
}

}  // namespace

std::string OwnPanelText(MRXLanguage language, std::string_view name) {
  return Prefixed({.jp = "あなた: ", .en = "You: ", .ko = "당신: ", .de = "Sie: "}, language, name);
}

std::string OpponentPanelText(MRXLanguage language, std::string_view name) {
  return Prefixed({.jp = "相手: ", .en = "Opponent: ", .ko = "상대: "}, language, name);
}

std::string RecordLine(MRXLanguage language, int32_t wins, int32_t losses, int32_t rensyo) {
  const std::string w = std::to_string(wins), l = std::to_string(losses);
  switch (language) {
    // Zero counts as a winning streak: 0 gives "0連勝中" and -3 gives "3連敗中".
    case MRXLanguage::Japanese: {
      // The negation is taken in 64 bits so that the lowest int32 cannot overflow.
      const std::string streak = rensyo >= 0 ? std::to_string(rensyo) + "連勝中"
                                             : std::to_string(-static_cast<int64_t>(rensyo)) + "連敗中";
      return w + "勝" + l + "敗 " + streak;
    }
    case MRXLanguage::Deutsch: return w + "S " + l + "N";
    case MRXLanguage::Korean: return w + "승 " + l + "패";
    // Serves English and every language without a case of its own. Only exactly 1 takes the
    // singular, so 0 wins and 1 loss read "0wins 1loss".
    default: return w + (wins == 1 ? "win" : "wins") + " " + l + (losses == 1 ? "loss" : "losses");
  }
}

}  // namespace zt::match
