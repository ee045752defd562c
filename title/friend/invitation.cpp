/*
 * Builds the invitation's texts: the real link escapes the keyword, while the shown one keeps it
 * readable and is cut by estimated width.
 */
#include "title/friend/invitation.h"

#include "title/links/url_text.h"

namespace zt::title {

namespace {

using core::MRXLanguage;

constexpr std::string_view kRoomPath = "/room/";
constexpr std::string_view kEnglishLocale = "?locale=en";

struct InvitationTexts {
  std::string_view prefix;
  std::string_view hashtags;
};

// Each prefix ends with an opening 「, which InvitationMessage closes after the keyword.
InvitationTexts TextsFor(MRXLanguage language) {
  switch (language) {
    case MRXLanguage::Japanese: return {"友達対戦あいことば٩( 'ω' )و「", "#ジップタンブル"};
    case MRXLanguage::Korean: return {"친구와 대전٩( 'ω' )و 암호「", "#집텀블 #ziptumble"};
    default: return {"Friend Battle Keyword٩( 'ω' )و「", "#ziptumble"};
  }
}

}  // namespace

std::string RoomLinkFor(std::string_view linkAddress, std::string_view keyword, MRXLanguage language) {
  std::string link = std::string(linkAddress) + std::string(kRoomPath) + UrlEscape(keyword);
  if (language != MRXLanguage::Japanese) link += kEnglishLocale;
  return link;
}

std::string ShownRoomLink(std::string_view linkAddress, std::string_view keyword, float maxEms) {
  static constexpr float kLatinEms = 0.55f;  // a proportional Latin glyph against a square CJK one
  static constexpr std::string_view kEllipsis = "…";
  const std::string full = std::string(linkAddress) + std::string(kRoomPath) + std::string(keyword);
  float ems = 0.0f;
  for (size_t i = 0; i < full.size();) {
    const auto c = static_cast<unsigned char>(full[i]);
    // The lead byte tells how many bytes a UTF-8 character has, so in valid text a cut never falls
    // inside one.
    const size_t length = c < 0x80 ? 1 : c < 0xe0 ? 2 : c < 0xf0 ? 3 : 4;
    ems += c < 0x80 ? kLatinEms : 1.0f;
    // One em is kept free for the ellipsis, unless this is the last character. With maxEms 10, 16
    // Latin letters make 8.8 and the 17th 9.35, past 9: a longer text is cut after 16, one of
    // exactly 17 is shown whole.
    if (ems > maxEms - 1.0f && i + length < full.size()) return full.substr(0, i) + std::string(kEllipsis);
    i += length;
  }
  return full;
}

std::string InvitationMessage(std::string_view keyword, std::string_view link, MRXLanguage language) {
  const InvitationTexts texts = TextsFor(language);
  return std::string(texts.prefix) + std::string(keyword) + "」 " + std::string(link) + " \n" +
         std::string(texts.hashtags);
}

}  // namespace zt::title
