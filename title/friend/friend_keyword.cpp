/*
 * Cleans friend-room keywords and tests whether the bucket string built from one fits the room
 * protocol. CheckKeyword does no cleaning, so callers pass it text already cleaned, and MessageFor
 * turns its result into words for the player.
 */
#include "title/friend/friend_keyword.h"

#include "match/matchmaking/bucket_string.h"
#include "title/links/url_text.h"
#include "wire/room_protocol.h"

namespace zt::title {

namespace {

constexpr std::string_view kIdeographicSpace = "\xE3\x80\x80";

// Valid UTF-8 never has these three bytes inside another sequence, so a byte search is safe.
void EraseAll(std::string& text, std::string_view piece) {
  // The search resumes at the same index because the following bytes have moved there; stepping
  // forward would miss the second of two adjacent pieces.
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at)) text.erase(at, piece.size());
}

}  // namespace

std::string TypedKeyword(std::string_view text) {
  std::string out(text);
  std::erase_if(out, [](char c) { return c == ' ' || c == '/'; });
  return out;
}

// Differs from TypedKeyword in both directions: "a/ b" becomes "a/b" here and "ab" there, while an
// ideographic space goes only here.
std::string EnteredKeyword(std::string_view text) {
  std::string out(text);
  std::erase(out, ' ');
  EraseAll(out, kIdeographicSpace);
  return out;
}

size_t KeywordByteLimit(std::string_view prefix, bool isEventFriendBattle) {
  const size_t bucket = match::FriendBucket(prefix, "", isEventFriendBattle).size();
  // The sizes are unsigned, so a bucket at or past the limit must give 0 instead of wrapping to a
  // huge number. The rest is bytes, not characters: 12 bytes hold four kana of three bytes each.
  return bucket >= wire::kMaxVersionBytes ? 0 : wire::kMaxVersionBytes - bucket;
}

KeywordProblem CheckKeyword(std::string_view keyword, std::string_view prefix, bool isEventFriendBattle) {
  if (!IsValidUtf8(keyword)) return KeywordProblem::NotText;
  if (HasControlCharacter(keyword)) return KeywordProblem::Unprintable;
  if (keyword.size() > KeywordByteLimit(prefix, isEventFriendBattle)) return KeywordProblem::TooLong;
  // The transport's own test has the last word: whatever it refuses must not pass here.
  const std::string bucket = match::FriendBucket(prefix, keyword, isEventFriendBattle);
  if (!wire::IsValidName(bucket, wire::kMaxVersionBytes)) return KeywordProblem::Unprintable;
  return KeywordProblem::None;
}

KeywordMessage MessageFor(KeywordProblem problem) {
  switch (problem) {
    case KeywordProblem::TooLong:
      return {"あいことばが長すぎます。短くしてください。", "This keyword is too long. Please make it shorter."};
    case KeywordProblem::Unprintable:
    case KeywordProblem::NotText:
      return {"あいことばに使えない文字が入っています。", "This keyword contains characters that cannot be used."};
    case KeywordProblem::None:
      break;
  }
  return {"", ""};
}

}  // namespace zt::title
