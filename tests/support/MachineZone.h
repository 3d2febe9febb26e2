#pragma once
#include <cstdlib>
#include <optional>
#include <string>

// TZ set for the life of the value, as a container or a server has it; the
// old value (or none) put back after.
class ZoneOfTheMachine {
 public:
  explicit ZoneOfTheMachine(const char* tz) {
    if (const char* old = std::getenv("TZ")) saved_ = old;
    ::setenv("TZ", tz, 1);
  }
  ~ZoneOfTheMachine() {
    if (saved_)
      ::setenv("TZ", saved_->c_str(), 1);
    else
      ::unsetenv("TZ");
  }
  ZoneOfTheMachine(const ZoneOfTheMachine&) = delete;
  ZoneOfTheMachine& operator=(const ZoneOfTheMachine&) = delete;

 private:
  std::optional<std::string> saved_;
};
