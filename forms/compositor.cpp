// SPDX-License-Identifier: MIT
#include "compositor.h"

#include <wayland-client.h>

#include <cstring>

namespace forms {

namespace {

void Global(void* offered, wl_registry*, uint32_t, const char* interface, uint32_t) {
  if (std::strcmp(interface, "zxdg_decoration_manager_v1") == 0)
    *static_cast<bool*>(offered) = true;
}

void GlobalRemoved(void*, wl_registry*, uint32_t) {}

constexpr wl_registry_listener kListener = {Global, GlobalRemoved};

}  // namespace

bool CompositorDrawsFrames() {
  wl_display* display = wl_display_connect(nullptr);
  if (!display) return false;
  bool offered = false;
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &kListener, &offered);
  // One round trip: the registry announces every global in answer to being made.
  if (wl_display_roundtrip(display) < 0) offered = false;
  wl_registry_destroy(registry);
  wl_display_disconnect(display);
  return offered;
}

}  // namespace forms
