// Sets a flag for the lifetime of the guard; guards may nest.
#pragma once

class FlagGuard {
 public:
  explicit FlagGuard(bool& flag) : flag_(flag), was_set_(flag) { flag_ = true; }
  ~FlagGuard() { flag_ = was_set_; }
  FlagGuard(const FlagGuard&) = delete;
  FlagGuard& operator=(const FlagGuard&) = delete;

 private:
  bool& flag_;
  bool was_set_;
};
