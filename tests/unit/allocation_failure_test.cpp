// A failed allocation reports its size and ends the process at once.
#include <glib.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <csignal>
#include <string>

#ifdef QUELLBRAND_ALLOCATION_PROBE
// Runs the probe program named at build time as a child with no arguments and captures both output
// streams and the wait status. The test exists only when that probe's path is defined.
TEST(AllocationFailure, ReportsTheSizeAndAborts) {
  char* argv[] = {const_cast<char*>(QUELLBRAND_ALLOCATION_PROBE), nullptr};
  gchar* out = nullptr;
  gchar* err = nullptr;
  gint status = 0;
  // g_spawn_sync hands back newly allocated text in out and err, which must be freed with g_free
  // once it has been copied.
  ASSERT_TRUE(g_spawn_sync(nullptr, argv, nullptr, G_SPAWN_DEFAULT, nullptr, nullptr, &out, &err,
                           &status, nullptr));
  const std::string stdout_text = out, stderr_text = err;
  g_free(out);
  g_free(err);
  EXPECT_EQ(stderr_text, "memory allocation of 4611686018427387904 bytes failed\n");
  EXPECT_EQ(stdout_text, "");
  // WTERMSIG is only meaningful for a child ended by a signal, so WIFSIGNALED is asserted first.
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGABRT);
}
#endif
