/*
 * Turns the raw body of a post into an ordered list of name and value pairs. ParseReportBody picks
 * the form or the JSON reader by media type, then holds the result of either to the same limits. A
 * refusal is a nullopt with the reason in `error`, while an empty form body is accepted and gives
 * an empty list.
 */
#include "server/reports/report_body.h"

#include <nlohmann/json.hpp>

namespace zt::server {
namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string FormDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+') {
      // The index i + 2 must exist, so "%2" at the end of the text is copied as it is. "%21" gives
      // 2 * 16 + 1 = 33, which is '!'.
      out.push_back(' ');
    } else if (c == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
      out.push_back(static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2])));
      i += 2;
    } else {
      out.push_back(c);
    }
  }
  return out;
}

// "application/json; charset=utf-8" is "application/json".
std::string_view MediaType(std::string_view contentType) {
  std::string_view type = contentType.substr(0, contentType.find(';'));
  while (!type.empty() && type.back() == ' ') type.remove_suffix(1);
  return type;
}

}  // namespace

ReportFields ParseFormBody(std::string_view body) {
  ReportFields fields;
  while (!body.empty()) {
    const size_t amp = body.find('&');
    const std::string_view pair = body.substr(0, amp);
    if (!pair.empty()) {
      // The pair is split before it is decoded, so an escaped '&' or '=' stays inside its name or
      // value. Only the first '=' counts: "a=1=2" is "a" with "1=2", and "a" alone has an empty
      // value.
      const size_t eq = pair.find('=');
      fields.emplace_back(FormDecode(pair.substr(0, eq)),
                          eq == std::string_view::npos ? std::string() : FormDecode(pair.substr(eq + 1)));
    }
    if (amp == std::string_view::npos) break;
    body.remove_prefix(amp + 1);
  }
  return fields;
}

std::optional<ReportFields> ParseReportBody(std::string_view contentType, std::string_view body,
                                            const ReportBodyLimits& limits, std::string& error) {
  ReportFields fields;
  const std::string_view type = MediaType(contentType);
  // A post without a type is taken as the form the game's web client sends.
  if (type == "application/x-www-form-urlencoded" || type.empty()) {
    fields = ParseFormBody(body);
  } else if (type == "application/json") {
    // With exceptions turned off, bad JSON comes back as a discarded value. The ordered type keeps
    // the members in the order sent, which the store records.
    const nlohmann::ordered_json json = nlohmann::ordered_json::parse(body, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
      error = "the body is not a JSON object";
      return std::nullopt;
    }
    for (const auto& [name, value] : json.items()) {
      fields.emplace_back(name, value.is_string() ? value.get<std::string>()
                                                  : value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    }
  } else {
    error = "unsupported content type " + std::string(type);
    return std::nullopt;
  }
  if (fields.size() > limits.maxFields) {
    error = "more than " + std::to_string(limits.maxFields) + " fields";
    return std::nullopt;
  }
  // ParseFormBody lets an empty name through, as in "=x"; it is refused here.
  for (const auto& field : fields) {
    if (field.first.empty() || field.first.size() > limits.maxNameBytes) {
      error = "a field name is empty or longer than " + std::to_string(limits.maxNameBytes) + " bytes";
      return std::nullopt;
    }
  }
  return fields;
}

}  // namespace zt::server
