// Whether a notification area shows the item, as the status notifier watcher tells it: only a
// watcher that holds the item's registration and reports a host shows it. Answers arrive late:
// one from a watcher that has since left the bus says nothing about the current one.
#pragma once

#include <string>
#include <utility>

namespace shell::detail {

class StatusNotifierPresence {
 public:
  // The watcher's name got a new owner (its unique name), or lost it (empty).
  void watcher_changed(std::string owner) {
    watcher_ = std::move(owner);
    registered_ = false;
    host_registered_ = false;
  }
  // The watcher `by` accepted the item.
  void registered(const std::string& by) {
    if (is_current(by)) registered_ = true;
  }
  // The watcher `by` answered whether a host is registered with it.
  void host_registered(const std::string& by, bool registered) {
    if (is_current(by)) host_registered_ = registered;
  }

  const std::string& watcher() const { return watcher_; }
  bool shown() const { return registered_ && host_registered_; }

 private:
  bool is_current(const std::string& by) const { return !by.empty() && by == watcher_; }

  std::string watcher_;
  bool registered_ = false;
  bool host_registered_ = false;
};

}  // namespace shell::detail
