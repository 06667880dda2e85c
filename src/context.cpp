/*
 * Assembles the CompiledContext from compiled-in files. It parses the app config, derives the
 * package version and authors from it, and resolves the page capability to build the command
 * authority. It then adds the icon, pages and page scripts. Each parse step returns its error at
 * once, so no partial context is handed out.
 */
#include "context.hpp"

#include <string_view>

#include "capability.hpp"
#include "embedded.hpp"
#include "manifests.hpp"
#include "page_scripts.hpp"
#include "pages.hpp"
#include "shell/plugin_scripts.hpp"

namespace quellbrand {

namespace {

constexpr unsigned kIconSize = 32;
constexpr std::string_view kProductCode = "tevo";

// The identifier is the product code, a dot and the maker's domain name; the domain is also
// the package's authors.
shell::Result<std::string> maker_domain(std::string_view identifier) {
  const std::string prefix = std::string(kProductCode) + ".";
  // For example "tevo.example.org" gives "example.org". A bare "tevo." or any other product code
  // fails.
  if (!identifier.starts_with(prefix) || identifier.size() == prefix.size())
    return shell::make_error("the identifier \"" + std::string(identifier) +
                             "\" does not name the maker's domain");
  return std::string(identifier.substr(prefix.size()));
}

shell::Image default_window_icon() {
  const std::string_view pixels = embedded::config_file("32x32.rgba");
  // A 32 by 32 image whose RGBA buffer is the embedded file's bytes as they stand.
  shell::Image icon{kIconSize, kIconSize, {}};
  icon.rgba.assign(pixels.begin(), pixels.end());
  return icon;
}

}  // namespace

shell::Result<shell::CompiledContext> build_context() {
  shell::CompiledContext context;
  auto config = shell::parse_app_config(embedded::config_file("quellbrand.json"));
  if (!config) return config.error();
  context.config = std::move(config).value();

  auto version = shell::parse_semver(context.config.version);
  if (!version) return version.error();
  auto authors = maker_domain(context.config.identifier);
  if (!authors) return authors.error();
  context.package = shell::PackageDescriptor{
      .name = context.config.product_name,
      .version = std::move(version).value(),
      .authors = std::move(authors).value(),
      .description = "Quellbrand",
      .product_code = std::string(kProductCode),
  };
  auto manifests = build_manifests();
  // The capability reads the manifests by reference, so it must be built before the manifests are
  // moved into the authority.
  auto capability = build_page_capability(manifests);
  if (!capability) return capability.error();
  context.authority =
      shell::build_command_authority(std::move(manifests), std::move(capability).value());
  context.default_window_icon = default_window_icon();
  context.pages = builtin_pages();
  context.page_scripts = shell::plugin_page_scripts();
  // Comes after every plug-in script in the list.
  context.page_scripts.emplace_back(kHideFullToolsBeforePaint);
  context.pattern = context.config.app.security.pattern;
  return context;
}

}  // namespace quellbrand
