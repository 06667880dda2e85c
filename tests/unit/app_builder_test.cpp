// The application builder: its plug-in list, its defaults and its invoke key.
#include <gtest/gtest.h>

#include <set>

#include "core/invoke_key.hpp"
#include "shell/app.hpp"

namespace {

// A plug-in whose name is given at construction. The tag tells apart two instances that share one
// name.
struct NamedPlugin : shell::Plugin {
  NamedPlugin(std::string n, int tag) : n(std::move(n)), tag(tag) {}
  std::string name() const override { return n; }
  std::string n;
  int tag;
};

// Adding "a" again after "b" drops the first "a" and appends the new one. The order becomes b, a,
// and the plug-in that remains carries tag 3.
TEST(AppBuilder, KeepsOrderAndReplacesAPluginOfTheSameName) {
  auto builder = shell::new_app_builder();
  builder = shell::add_plugin(std::move(builder), std::make_shared<NamedPlugin>("a", 1));
  builder = shell::add_plugin(std::move(builder), std::make_shared<NamedPlugin>("b", 2));
  builder = shell::add_plugin(std::move(builder), std::make_shared<NamedPlugin>("a", 3));
  ASSERT_EQ(builder.plugins.size(), 2u);
  EXPECT_EQ(builder.plugins[0]->name(), "b");
  EXPECT_EQ(builder.plugins[1]->name(), "a");
  EXPECT_EQ(static_cast<NamedPlugin&>(*builder.plugins[1]).tag, 3);

  // Defaults: a set-up hook that succeeds, a handler that handles nothing, no hooks.
  shell::CommandRequest request;
  // A fresh builder's set-up hook accepts an empty application handle and reports success. Its
  // command handler returns false for a default request.
  EXPECT_TRUE(builder.setup_hook(shell::ApplicationHandle{}).ok());
  EXPECT_FALSE(builder.command_handler(request));
  EXPECT_TRUE(builder.window_event_hooks.empty());
  EXPECT_EQ(builder.page_load_hook, nullptr);
}

// Twenty builders each yield a twenty-character key drawn only from the Z85 alphabet. Twenty
// characters in groups of five decode to four groups of four bytes, which is sixteen bytes. The
// set then proves that all twenty keys differ.
TEST(InvokeKey, IsTwentyZ85CharactersNewForEveryBuilder) {
  const std::string alphabet =
      "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.-:+=^!/*?&<>()[]{}@%$#";
  std::set<std::string> seen;
  for (int i = 0; i < 20; ++i) {
    const std::string key = shell::new_app_builder().invoke_key;
    ASSERT_EQ(key.size(), 20u);
    EXPECT_EQ(key.find_first_not_of(alphabet), std::string::npos) << key;
    const auto bytes = shell::z85_decode(key);
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(bytes->size(), 16u);
    seen.insert(key);
  }
  EXPECT_EQ(seen.size(), 20u);
}

TEST(Z85, MatchesTheReferenceVectorAndRejectsBadInput) {
  // These eight bytes and the ten characters HelloWorld must round-trip in both directions.
  const std::vector<std::uint8_t> hello = {0x86, 0x4F, 0xD2, 0x6F, 0xB5, 0x59, 0xF7, 0x5B};
  EXPECT_EQ(shell::z85_encode(hello), "HelloWorld");
  EXPECT_EQ(shell::z85_decode("HelloWorld"), hello);
  // Three bytes do not fill a four-byte group, so encoding gives no value.
  EXPECT_FALSE(shell::z85_encode(std::vector<std::uint8_t>{1, 2, 3}).has_value());
  EXPECT_FALSE(shell::z85_decode("Hell").has_value());    // not a multiple of 5
  EXPECT_FALSE(shell::z85_decode("Hell\"").has_value());  // not in the alphabet
  EXPECT_FALSE(shell::z85_decode("%%%%%").has_value());   // above 2^32 - 1
  // invoke_key_matches needs equal length as well as equal content, so abc against abcd fails even
  // though one is a prefix of the other.
  EXPECT_TRUE(shell::invoke_key_matches("abc", "abc"));
  EXPECT_FALSE(shell::invoke_key_matches("abc", "abd"));
  EXPECT_FALSE(shell::invoke_key_matches("abc", "abcd"));
}

}  // namespace
