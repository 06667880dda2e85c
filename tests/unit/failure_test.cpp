// The failure report, the main-thread check behind it, and the shell's lines on stderr.
#include <gtest/gtest.h>
#include <pthread.h>

#include <string>
#include <thread>

#include "shell/failure.hpp"
#include "shell/log.hpp"

namespace {

// The report starts with a newline, names the thread and the place, and ends with the message.
// This test runs on the thread named main.
TEST(FailureReport, HasTheReportFormat) {
  EXPECT_EQ(shell::failure_report_text("main", "src/lib.cpp", 25, 10, "it broke"),
            "\nthread 'main' panicked at src/lib.cpp:25:10:\nit broke\n");
  EXPECT_EQ(shell::allocation_failure_text(4096), "memory allocation of 4096 bytes failed\n");
  EXPECT_EQ(shell::current_thread_name(), "main");
}

TEST(FailureReport, EndsWithStatus101OrAtOnce) {
  // fail records its caller's file, line and column, so the report points into this test file.
  EXPECT_EXIT(shell::fail("boom"), testing::ExitedWithCode(101),
              "\nthread 'main' panicked at tests/unit/failure_test.cpp:[0-9]+:[0-9]+:\nboom\n");
  // The Abort mode is checked only for its message, not for its exit status.
  EXPECT_DEATH(shell::fail("at once", shell::FailureExit::Abort), "at once");
}

// A second thread in the same process is not the main thread. current_thread_name reports the name
// set with pthread_setname_np.
TEST(MainThread, IsTheProcesssFirstThreadOnly) {
  EXPECT_TRUE(shell::on_main_thread());
  shell::assert_main_thread();  // passes here
  bool elsewhere = true;
  std::string name;
  std::thread([&] {
    pthread_setname_np(pthread_self(), "worker");
    elsewhere = shell::on_main_thread();
    name = shell::current_thread_name();
  }).join();
  EXPECT_FALSE(elsewhere);
  EXPECT_EQ(name, "worker");
}

TEST(MainThreadDeathTest, AnotherThreadEndsTheProcessAtOnce) {
  // Off the main thread, assert_main_thread reports with the worker's name and ends the whole
  // process instead of returning.
  EXPECT_DEATH(std::thread([] {
                 pthread_setname_np(pthread_self(), "worker");
                 shell::assert_main_thread();
               }).join(),
               "\nthread 'worker' panicked at tests/unit/failure_test.cpp:[0-9]+:[0-9]+:\n"
               "called off the main thread\n");
}

TEST(Log, LeadsEveryLineWithTheProgramsName) {
  // Only lines logged after set_program_name carry the "Game: " prefix; the earlier line is
  // written bare.
  testing::internal::CaptureStderr();
  shell::log_error("before a name is set");
  shell::set_program_name("Game");
  shell::log_error("a page stopped; reloading");
  shell::set_program_name("");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "before a name is set\nGame: a page stopped; reloading\n");
}

}  // namespace
