/*
 * Reads a page address's query. is_rtime_query only looks for the marker, server_text takes the
 * first "domain" value, and server_title wraps that value into the window title.
 */
#include "server_title.hpp"

#include "shell/url.hpp"

namespace quellbrand {

namespace {
constexpr std::string_view kRtimeMarker = "rtime=";
constexpr std::string_view kServerKey = "domain";
}  // namespace

bool is_rtime_query(std::string_view query) {
  return query.find(kRtimeMarker) != std::string_view::npos;
}

std::optional<std::string> server_text(std::string_view query) {
  shell::QueryPairs pairs(query);
  while (auto pair = shell::next_query_pair(pairs)) {
    if (pair->first != kServerKey) continue;
    std::string server = std::move(pair->second);
    // std::erase drops every lower-case 's' wherever it stands, so a value "s12s" becomes "12".
    std::erase(server, 's');
    return server;
  }
  return std::nullopt;
}

std::string server_title(std::string_view server, std::string_view current_title) {
  std::string title = "双线";
  title += server;
  title += "服 - ";
  title += current_title;
  title += kTitleTail;
  return title;
}

}  // namespace quellbrand
