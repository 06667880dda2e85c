/*
 * Turns configuration JSON text into an AppConfig. parse_app_config parses the text and hands the
 * tree to read_config, which walks the root, app, security, build, bundle and plugins sections and
 * calls read_window for each window entry. Keys that are absent or null keep the values the
 * structs start with, while a value of the wrong type throws a json exception that
 * parse_app_config turns into an error result. The semantic-version helpers parse and format
 * version text on their own.
 */
#include "shell/config.hpp"

#include <charconv>
#include <nlohmann/json.hpp>

namespace shell {

using nlohmann::json;

// External addresses give their parsed text; every other case gives the built-in page path.
std::string format_window_url(const WindowUrl& url) {
  if (url.kind == WindowUrl::Kind::External && url.external) return url.external->text;
  return url.app_path;
}

namespace {

template <class T>
void read(const json& object, const char* key, T& into) {
  // A section that is missing or not an object leaves the field untouched; get<T> throws on a type
  // mismatch.
  if (!object.is_object()) return;
  if (auto it = object.find(key); it != object.end() && !it->is_null()) into = it->get<T>();
}

template <class T>
void read(const json& object, const char* key, std::optional<T>& into) {
  if (!object.is_object()) return;
  if (auto it = object.find(key); it != object.end() && !it->is_null()) into = it->get<T>();
}

// The member `key` of an object, or an empty value.
const json& member(const json& object, const char* key) {
  // A static null value is returned for absent keys, so lookups chain through missing sections and
  // iterating it yields nothing.
  static const json none;
  auto it = object.find(key);
  return it == object.end() ? none : *it;
}

Result<WindowUrl> read_window_url(const json& value) {
  WindowUrl url;
  const auto text = value.get<std::string>();
  // An address with a scheme is external; anything else names a built-in page.
  if (text.find("://") != std::string::npos) {
    // A parse_url failure on an address with a scheme ends the whole configuration read with that
    // error.
    auto parsed = parse_url(text);
    if (!parsed) return parsed.error();
    url.kind = WindowUrl::Kind::External;
    url.external = std::move(parsed).value();
  } else {
    url.app_path = text;
  }
  return url;
}

Result<WindowSettings> read_window(const json& w) {
  WindowSettings s;
  read(w, "label", s.label);
  if (auto it = w.find("url"); it != w.end()) {
    auto url = read_window_url(*it);
    if (!url) return url.error();
    s.url = std::move(url).value();
  }
  read(w, "userAgent", s.userAgent);
  read(w, "dragDropEnabled", s.dragDropEnabled);
  read(w, "center", s.center);
  read(w, "x", s.x);
  read(w, "y", s.y);
  read(w, "width", s.width);
  read(w, "height", s.height);
  read(w, "minWidth", s.minWidth);
  read(w, "minHeight", s.minHeight);
  read(w, "maxWidth", s.maxWidth);
  read(w, "maxHeight", s.maxHeight);
  read(w, "resizable", s.resizable);
  read(w, "maximizable", s.maximizable);
  read(w, "minimizable", s.minimizable);
  read(w, "closable", s.closable);
  read(w, "title", s.title);
  read(w, "fullscreen", s.fullscreen);
  read(w, "focus", s.focus);
  read(w, "transparent", s.transparent);
  read(w, "maximized", s.maximized);
  read(w, "visible", s.visible);
  read(w, "decorations", s.decorations);
  read(w, "alwaysOnBottom", s.alwaysOnBottom);
  read(w, "alwaysOnTop", s.alwaysOnTop);
  read(w, "visibleOnAllWorkspaces", s.visibleOnAllWorkspaces);
  read(w, "contentProtected", s.contentProtected);
  read(w, "skipTaskbar", s.skipTaskbar);
  if (auto it = w.find("theme"); it != w.end() && !it->is_null()) {
    const auto theme = it->get<std::string>();
    // Only the exact spellings Dark and Light are accepted; any other text fails the read.
    if (theme == "Dark")
      s.theme = Theme::Dark;
    else if (theme == "Light")
      s.theme = Theme::Light;
    else
      return make_error("unknown theme " + theme);
  }
  read(w, "hiddenTitle", s.hiddenTitle);
  read(w, "acceptFirstMouse", s.acceptFirstMouse);
  read(w, "tabbingIdentifier", s.tabbingIdentifier);
  read(w, "additionalBrowserArgs", s.additionalBrowserArgs);
  read(w, "shadow", s.shadow);
  read(w, "incognito", s.incognito);
  read(w, "parent", s.parent);
  if (auto it = w.find("proxyUrl"); it != w.end() && !it->is_null()) {
    auto proxy = parse_url(it->get<std::string>());
    if (!proxy) return proxy.error();
    s.proxyUrl = std::move(proxy).value();
  }
  read(w, "zoomHotkeysEnabled", s.zoomHotkeysEnabled);
  return s;
}

Result<AppConfig> read_config(const json& root) {
  AppConfig config;
  read(root, "$schema", config.schema);
  read(root, "productName", config.product_name);
  read(root, "version", config.version);
  read(root, "identifier", config.identifier);
  const json& app = member(root, "app");
  // Each window is read in order and the first invalid one stops the read.
  for (const auto& w : member(app, "windows")) {
    auto window = read_window(w);
    if (!window) return window.error();
    config.app.windows.push_back(std::move(window).value());
  }
  const json& security = member(app, "security");
  read(security, "csp", config.app.security.csp);
  read(security, "devCsp", config.app.security.dev_csp);
  read(security, "freezePrototype", config.app.security.freeze_prototype);
  const json& asset = member(security, "assetProtocol");
  read(asset, "enable", config.app.security.asset_protocol);
  read(asset, "scope", config.app.security.asset_protocol_scope);
  std::string pattern = "plain";
  read(security, "pattern", pattern);
  // Any pattern text other than plain selects the isolation pattern; a missing key leaves the
  // field as constructed.
  if (pattern != "plain") config.app.security.pattern = PagePattern::Isolation;
  read(security, "capabilities", config.app.security.capabilities);
  read(app, "withGlobalShell", config.app.global_script_namespace);
  read(app, "macOSPrivateApi", config.app.mac_os_private_api);
  // Any trayIcon value that is present and not null turns the tray icon on, whatever its content.
  config.app.tray_icon = !member(app, "trayIcon").is_null();
  const json& build = member(root, "build");
  read(build, "frontendDist", config.build.pages_dir);
  read(build, "devUrl", config.build.dev_url);
  const json& bundle = member(root, "bundle");
  read(bundle, "icon", config.bundle.icons);
  const json& plugins = member(root, "plugins");
  if (plugins.is_object())
    for (const auto& [name, value] : plugins.items()) config.plugins[name] = value.dump();
  return config;
}

bool parse_number(std::string_view text, std::uint64_t& out) {
  // Leading zeros are refused, so 0 passes but 01 does not; from_chars refuses signs and values
  // above 2^64-1, and the whole text must be digits.
  if (text.empty() || (text.size() > 1 && text[0] == '0')) return false;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc{} && end == text.data() + text.size();
}

}  // namespace

Result<AppConfig> parse_app_config(std::string_view text) {
  try {
    return read_config(json::parse(text));
  } catch (const json::exception& e) {
    return make_error(std::string("malformed configuration: ") + e.what());
  }
}

// Splits off the build part at the first plus, then the prerelease at the first dash of what
// remains, then reads three dot-separated numbers; 1.2.3-rc.1+b5 gives build b5, pre rc.1 and core
// 1.2.3.
Result<SemVer> parse_semver(std::string_view text) {
  SemVer v;
  std::string_view core = text;
  if (const auto plus = core.find('+'); plus != std::string_view::npos) {
    v.build = std::string(core.substr(plus + 1));
    core = core.substr(0, plus);
  }
  if (const auto dash = core.find('-'); dash != std::string_view::npos) {
    v.pre = std::string(core.substr(dash + 1));
    core = core.substr(0, dash);
  }
  std::uint64_t* parts[] = {&v.major, &v.minor, &v.patch};
  for (int i = 0; i < 3; ++i) {
    const auto dot = core.find('.');
    if ((i < 2) == (dot == std::string_view::npos) || !parse_number(core.substr(0, dot), *parts[i]))
      return make_error("invalid semantic version \"" + std::string(text) + "\"");
    core = dot == std::string_view::npos ? std::string_view{} : core.substr(dot + 1);
  }
  return v;
}

// A prerelease and build are appended only when non-empty, restoring 1.2.3-rc.1+b5 from its parts.
std::string format_semver(const SemVer& v) {
  std::string text =
      std::to_string(v.major) + '.' + std::to_string(v.minor) + '.' + std::to_string(v.patch);
  if (!v.pre.empty()) text += '-' + v.pre;
  if (!v.build.empty()) text += '+' + v.build;
  return text;
}

}  // namespace shell
