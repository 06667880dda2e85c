// What a page load reads from the address: the "rtime=" marker and the server title.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quellbrand {

// The text after the current title: the portal's name and a hint at the keys.
inline constexpr std::string_view kTitleTail =
    " - 珀墨游戏   |   小提示：1.F11键进入全屏/Esc键取消全屏.  2.按Ctrl+R键刷新游戏.";

// Whether the raw query marks a game page: a case-sensitive search for "rtime=" anywhere in it.
bool is_rtime_query(std::string_view query);

// The server named by the first "domain" pair of the query, with every lower-case "s" removed;
// none when the query has no such pair.
std::optional<std::string> server_text(std::string_view query);

// "双线" + server + "服 - " + current title + the tail.
std::string server_title(std::string_view server, std::string_view current_title);

}  // namespace quellbrand
