#include "context.hpp"

#include <string_view>

#include "capability.hpp"
#include "manifests.hpp"
#include "pages.hpp"
#include "shell/plugin_scripts.hpp"

namespace quellbrand {

namespace embedded {
std::string_view config_file(std::string_view name);
}

namespace {

constexpr unsigned kIconSize = 32;

shell::Image default_window_icon() {
  const std::string_view pixels = embedded::config_file("32x32.rgba");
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
  context.package = shell::PackageDescriptor{
      .name = context.config.product_name,
      .version = std::move(version).value(),
      .authors = QUELLBRAND_MAKER_DOMAIN,
      .description = "Quellbrand",
      .product_code = "tevo",
  };
  auto capability = build_page_capability();
  if (!capability) return capability.error();
  context.authority =
      shell::build_command_authority(build_manifests(), std::move(capability).value());
  context.default_window_icon = default_window_icon();
  context.pages = builtin_pages();
  context.page_scripts = shell::plugin_page_scripts();
  context.pattern = context.config.app.security.pattern;
  return context;
}

}  // namespace quellbrand
