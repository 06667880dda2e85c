// The configuration's source form and the version text.
#include <gtest/gtest.h>

#include "shell/config.hpp"

namespace {

TEST(Configuration, MalformedValuesAreErrors) {
  for (const char* text : {
           "{",                                            // not JSON
           R"({"app":{"windows":[{"url":"https://"}]}})",  // a start address without host
           R"({"app":{"windows":[{"theme":"Purple"}]}})",  // an unknown theme
           R"({"app":{"windows":[{"width":"wide"}]}})",    // a size that is not a number
       }) {
    EXPECT_FALSE(shell::parse_app_config(text).ok()) << text;
  }
  const auto defaults = shell::parse_app_config(R"({"app":{"windows":[{}]}})");
  ASSERT_TRUE(defaults.ok());
  EXPECT_EQ(shell::format_window_url(defaults->app.windows[0].url), "index.html");
  EXPECT_FALSE(defaults->app.windows[0].maximized);
}

TEST(SemVer, ParsesAndRejects) {
  EXPECT_EQ(shell::format_semver(shell::parse_semver("1.2.2").value()), "1.2.2");
  EXPECT_EQ(shell::format_semver(shell::parse_semver("1.0.0-rc.1+abc").value()), "1.0.0-rc.1+abc");
  for (const char* bad : {"", "1", "1.2", "1.2.3.4", "01.2.3", "1.x.3", "1..3", "-1.2.3"})
    EXPECT_FALSE(shell::parse_semver(bad).ok()) << bad;
}

}  // namespace
