// The application's compiled-in configuration: identity, windows, icons, package description.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "shell/result.hpp"
#include "shell/url.hpp"

namespace shell {

enum class Theme { Light = 0, Dark = 1 };
enum class TitleBarStyle { Visible = 0, Transparent = 1, Overlay = 2 };

// Where a window's web view starts: an external address, or the path of a built-in page.
struct WindowUrl {
  enum class Kind { External = 0, App = 1 };
  Kind kind = Kind::App;
  std::optional<Url> external;  // kind External
  std::string app_path = "index.html";
};

// Text form of a window's start address: the URL for an external address, the path otherwise.
std::string format_window_url(const WindowUrl& url);

// One configured window, every field with the shell's default. Field names follow the
// configuration's own keys.
struct WindowSettings {
  std::string label = "main";
  WindowUrl url;
  std::optional<std::string> userAgent;
  bool dragDropEnabled = true;
  bool center = false;
  std::optional<double> x;
  std::optional<double> y;
  double width = 800;
  double height = 600;
  std::optional<double> minWidth;
  std::optional<double> minHeight;
  std::optional<double> maxWidth;
  std::optional<double> maxHeight;
  bool resizable = true;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  std::string title = "Shell";
  bool fullscreen = false;
  bool focus = true;
  bool transparent = false;
  bool maximized = false;
  bool visible = true;
  bool decorations = true;
  bool alwaysOnBottom = false;
  bool alwaysOnTop = false;
  bool visibleOnAllWorkspaces = false;
  bool contentProtected = false;
  bool skipTaskbar = false;
  std::optional<Theme> theme;
  TitleBarStyle titleBarStyle = TitleBarStyle::Visible;
  bool hiddenTitle = false;
  bool acceptFirstMouse = false;
  std::optional<std::string> tabbingIdentifier;
  std::optional<std::string> additionalBrowserArgs;
  bool shadow = true;
  std::optional<std::string> windowEffects;
  bool incognito = false;
  std::optional<std::string> parent;
  std::optional<Url> proxyUrl;
  bool zoomHotkeysEnabled = false;
};

enum class PagePattern { Plain, Isolation };

struct SecurityConfig {
  std::optional<std::string> csp;
  std::optional<std::string> dev_csp;
  bool freeze_prototype = false;
  bool asset_protocol = false;
  std::vector<std::string> asset_protocol_scope;
  PagePattern pattern = PagePattern::Plain;
  std::vector<std::string> capabilities;
};

struct ApplicationConfig {
  std::vector<WindowSettings> windows;
  SecurityConfig security;
  bool global_script_namespace = false;  // adds the page interface at window.__SHELL__
  bool mac_os_private_api = false;
  bool tray_icon = false;
};

struct BuildConfig {
  std::string pages_dir;
  std::optional<std::string> dev_url;
};

struct BundleConfig {
  std::vector<std::string> icons;
};

struct AppConfig {
  std::optional<std::string> schema;
  std::string product_name;
  std::string version;
  std::string identifier;
  ApplicationConfig app;
  BuildConfig build;
  BundleConfig bundle;
  std::map<std::string, std::string> plugins;
};

// Reads the configuration's source form (JSON with the keys above, camelCase).
Result<AppConfig> parse_app_config(std::string_view json);

struct SemVer {
  std::uint64_t major = 0, minor = 0, patch = 0;
  std::string pre, build;
  bool operator==(const SemVer&) const = default;
};
Result<SemVer> parse_semver(std::string_view text);
std::string format_semver(const SemVer& v);

struct PackageDescriptor {
  std::string name;
  SemVer version;
  std::string authors;
  std::string description;
  std::string product_code;
};

// An 8-bit RGBA image, rows top to bottom.
struct Image {
  unsigned width = 0;
  unsigned height = 0;
  std::vector<std::uint8_t> rgba;
};

}  // namespace shell
