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

std::string InvitationMessage(std::string_view keyword, std::string_view link, MRXLanguage language) {
  const InvitationTexts texts = TextsFor(language);
  return std::string(texts.prefix) + std::string(keyword) + "」 " + std::string(link) + " \n" +
         std::string(texts.hashtags);
}

}  // namespace zt::title
