// What the program hands the shell at start: configuration, identity, icons, pages, permissions.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/config.hpp"
#include "shell/pages.hpp"

namespace shell {

class CommandAuthority;  // authority.hpp

struct CompiledContext {
  AppConfig config;
  PackageDescriptor package;
  std::optional<Image> default_window_icon;
  std::optional<Image> app_icon;
  std::optional<Image> tray_icon;
  PageTable pages;
  std::vector<std::string> page_scripts;  // every page gets these at its start, in order
  PagePattern pattern = PagePattern::Plain;
  std::shared_ptr<CommandAuthority> authority;
};

}  // namespace shell
