// SPDX-License-Identifier: MIT
#include "compositor_globals.h"

#include <wayland-client.h>
#include <cstring>
#include <list>
#include <vector>

#include "x11_scaling.h"
#include "xdg-output-unstable-v1-client-protocol.h"

namespace forms {

namespace {

// One bound output and what its events have told so far. The listeners write into it through their
// data pointer, so it must not move once they are added; AskCompositor destroys both proxies.
struct Screen {
  wl_output* output = nullptr;
  zxdg_output_v1* logical = nullptr;
  ScreenLayout layout;
};

struct Registry {
  Compositor compositor;
  zxdg_output_manager_v1* outputManager = nullptr;
  std::list<Screen> screens;  // stable addresses: each is its listeners' data
};

// libwayland aborts on an event whose listener entry is null, so events of no use here still need
// an empty handler.
void Geometry(void*, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t, const char*,
              const char*, int32_t) {}

// An output may announce modes besides the current one; without the flag check the last one
// announced would win.
void Mode(void* data, wl_output*, uint32_t flags, int32_t width, int32_t height, int32_t) {
  if (!(flags & WL_OUTPUT_MODE_CURRENT)) return;
  static_cast<Screen*>(data)->layout.pixels = {width, height};
}

void Done(void*, wl_output*) {}

void Scale(void* data, wl_output*, int32_t factor) {
  static_cast<Screen*>(data)->layout.scale = factor;
}

void OutputName(void*, wl_output*, const char*) {}

// Bound at version 2: the name and description of version 4 never come.
constexpr wl_output_listener kOutputListener = {Geometry, Mode,       Done,
                                                Scale,    OutputName, OutputName};

// Corner and size come as separate events: moveTo keeps the size and setSize keeps the corner, so
// neither undoes the other.
void LogicalPosition(void* data, zxdg_output_v1*, int32_t x, int32_t y) {
  static_cast<Screen*>(data)->layout.logical.moveTo(x, y);
}

void LogicalSize(void* data, zxdg_output_v1*, int32_t width, int32_t height) {
  static_cast<Screen*>(data)->layout.logical.setSize({width, height});
}

void LogicalDone(void*, zxdg_output_v1*) {}
void LogicalName(void*, zxdg_output_v1*, const char*) {}

constexpr zxdg_output_v1_listener kLogicalListener = {LogicalPosition, LogicalSize, LogicalDone,
                                                      LogicalName, LogicalName};

void Global(void* data, wl_registry* registry, uint32_t name, const char* interface,
            uint32_t version) {
  auto* found = static_cast<Registry*>(data);
  if (std::strcmp(interface, "zxdg_decoration_manager_v1") == 0) {
    found->compositor.drawsFrames = true;
  } else if (std::strcmp(interface, "xdg_wm_base") == 0) {
    found->compositor.shellVersion = version;
  } else if (std::strcmp(interface, wl_output_interface.name) == 0 && version >= 2) {
    // The entry is made before the bind so that its final address can be handed to the listener.
    // Version 2 is the first with the scale event.
    Screen& screen = found->screens.emplace_back();
    screen.output =
        static_cast<wl_output*>(wl_registry_bind(registry, name, &wl_output_interface, 2));
    wl_output_add_listener(screen.output, &kOutputListener, &screen);
  } else if (std::strcmp(interface, zxdg_output_manager_v1_interface.name) == 0) {
    // The manager may be announced after some outputs, so the logical outputs are requested only
    // once the first roundtrip is over.
    found->outputManager = static_cast<zxdg_output_manager_v1*>(
        wl_registry_bind(registry, name, &zxdg_output_manager_v1_interface, 1));
  }
}

void GlobalRemoved(void*, wl_registry*, uint32_t) {}

constexpr wl_registry_listener kRegistryListener = {Global, GlobalRemoved};

}  // namespace

std::optional<Compositor> AskCompositor(bool x11) {
  // With a null name libwayland takes WAYLAND_SOCKET first where it is set, which uses that
  // connection up.
  wl_display* display = wl_display_connect(nullptr);
  if (!display) return std::nullopt;
  Registry found;
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &kRegistryListener, &found);
  // The registry announces every global in answer to being made; the screens then describe
  // themselves in answer to being bound.
  bool answered = wl_display_roundtrip(display) >= 0;
  if (answered && found.outputManager) {
    for (Screen& screen : found.screens) {
      screen.logical = zxdg_output_manager_v1_get_xdg_output(found.outputManager, screen.output);
      zxdg_output_v1_add_listener(screen.logical, &kLogicalListener, &screen);
    }
  }
  // The binds were sent while the first roundtrip was being dispatched, so a second one is needed
  // to be sure their events have arrived.
  answered = answered && wl_display_roundtrip(display) >= 0;
  // For example, 3840x2160 pixels laid out as 1920x1080 count as scaled at one X pixel each, so
  // the X server is asked; a root 3840 wide gives 2 X pixels each, and with Xft.dpi 192 the result
  // is false.
  std::vector<ScreenLayout> layouts;
  for (const Screen& screen : found.screens) {
    layouts.push_back(screen.layout);
    if (screen.logical) zxdg_output_v1_destroy(screen.logical);
    wl_output_destroy(screen.output);
  }
  // Where no screen is scaled, neither is Xwayland: the X server is asked only where it matters.
  found.compositor.scalesX11Windows = ScalesX11Windows(layouts, std::nullopt) &&
                                      ScalesX11Windows(layouts, x11 ? AskXServer() : std::nullopt);
  // This cleanup also runs after a failed roundtrip; proxies go before the connection they belong
  // to.
  if (found.outputManager) zxdg_output_manager_v1_destroy(found.outputManager);
  wl_registry_destroy(registry);
  wl_display_disconnect(display);
  if (!answered) return std::nullopt;
  return found.compositor;
}

}  // namespace forms
