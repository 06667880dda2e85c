// Plug-in commands as tables: a command name and the function that answers it.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "shell/ipc.hpp"
#include "shell/plugin.hpp"
#include "shell/window.hpp"

namespace shell::detail {

// Answers a request with a value (ok) or with an error whose value is its text.
using CommandFunction = Result<Json> (*)(CommandRequest&);

struct CommandEntry {
  std::string_view name;
  CommandFunction run;
};

// Runs the entry named by the request and answers with its outcome. False, with no answer,
// when the table has no such command: the channel then answers that it was not found.
bool dispatch_command(std::span<const CommandEntry> table, CommandRequest& request);

// A plug-in whose commands are a table.
class TablePlugin : public Plugin {
 public:
  TablePlugin(std::string name, std::span<const CommandEntry> commands)
      : name_(std::move(name)), commands_(commands) {}
  std::string name() const override { return name_; }
  bool handle_command(CommandRequest& request) override {
    return dispatch_command(commands_, request);
  }

 private:
  std::string name_;
  std::span<const CommandEntry> commands_;
};

// The window that holds the calling web view.
Result<WindowHandle> calling_window(const CommandRequest& request);

// A query's answer as a command value.
template <class T>
Result<Json> answer(const Result<T>& result) {
  if (!result) return result.error();
  return Json(result.value());
}

}  // namespace shell::detail
