/*
 * Pairs a successful ENet initialisation with one deinitialisation; a failed one needs none.
 */
#include "platform/enet/enet_library.h"

#include <enet/enet.h>

namespace zt::platform {

EnetLibrary::EnetLibrary() : ok_(enet_initialize() == 0) {}

EnetLibrary::~EnetLibrary() {
  if (ok_) enet_deinitialize();
}

}  // namespace zt::platform
