// Keeps the ENet library initialised while an owner needs it. Each host owner holds one;
// the underlying calls are counted by the system where they need counting at all.
#pragma once

namespace zt::platform {

class EnetLibrary {
 public:
  EnetLibrary();
  ~EnetLibrary();
  EnetLibrary(const EnetLibrary&) = delete;
  EnetLibrary& operator=(const EnetLibrary&) = delete;
  bool ok() const { return ok_; }

 private:
  bool ok_ = false;
};

}  // namespace zt::platform
