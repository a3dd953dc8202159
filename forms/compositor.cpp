// SPDX-License-Identifier: MIT
#include "compositor.h"

#include <wayland-client.h>

#include <cstring>
#include <list>

#include "xdg-output-unstable-v1-client-protocol.h"

namespace forms {

namespace {

struct Screen {
  wl_output* output = nullptr;
  zxdg_output_v1* logical = nullptr;
  int scale = 1;
  int width = 0, height = 0;                // the current mode, in the screen's own pixels
  int logicalWidth = 0, logicalHeight = 0;  // the area it stands for in the desktop's layout
};

struct Registry {
  Compositor compositor;
  zxdg_output_manager_v1* outputManager = nullptr;
  std::list<Screen> screens;  // stable addresses: each is its listeners' data
};

void Geometry(void*, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t, const char*,
              const char*, int32_t) {}

void Mode(void* data, wl_output*, uint32_t flags, int32_t width, int32_t height, int32_t) {
  if (!(flags & WL_OUTPUT_MODE_CURRENT)) return;
  auto* screen = static_cast<Screen*>(data);
  screen->width = width;
  screen->height = height;
}

void Done(void*, wl_output*) {}

void Scale(void* data, wl_output*, int32_t factor) {
  static_cast<Screen*>(data)->scale = factor;
}

void OutputName(void*, wl_output*, const char*) {}

// Bound at version 2: the name and description of version 4 never come.
constexpr wl_output_listener kOutputListener = {Geometry, Mode,       Done,
                                                Scale,    OutputName, OutputName};

void LogicalPosition(void*, zxdg_output_v1*, int32_t, int32_t) {}

void LogicalSize(void* data, zxdg_output_v1*, int32_t width, int32_t height) {
  auto* screen = static_cast<Screen*>(data);
  screen->logicalWidth = width;
  screen->logicalHeight = height;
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
  } else if (std::strcmp(interface, wl_output_interface.name) == 0 && version >= 2) {
    Screen& screen = found->screens.emplace_back();
    screen.output =
        static_cast<wl_output*>(wl_registry_bind(registry, name, &wl_output_interface, 2));
    wl_output_add_listener(screen.output, &kOutputListener, &screen);
  } else if (std::strcmp(interface, zxdg_output_manager_v1_interface.name) == 0) {
    found->outputManager = static_cast<zxdg_output_manager_v1*>(
        wl_registry_bind(registry, name, &zxdg_output_manager_v1_interface, 1));
  }
}

void GlobalRemoved(void*, wl_registry*, uint32_t) {}

constexpr wl_registry_listener kRegistryListener = {Global, GlobalRemoved};

bool Enlarged(const Screen& screen) {
  // Compared by area, so that a screen turned on its side compares the same.
  if (screen.logicalWidth > 0 && screen.width > 0)
    return screen.logicalWidth * screen.logicalHeight < screen.width * screen.height;
  return screen.scale > 1;  // a compositor without the logical layout: its scale says it
}

}  // namespace

std::optional<Compositor> AskCompositor() {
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
  answered = answered && wl_display_roundtrip(display) >= 0;
  for (const Screen& screen : found.screens) {
    found.compositor.enlargesX11Windows |= Enlarged(screen);
    if (screen.logical) zxdg_output_v1_destroy(screen.logical);
    wl_output_destroy(screen.output);
  }
  if (found.outputManager) zxdg_output_manager_v1_destroy(found.outputManager);
  wl_registry_destroy(registry);
  wl_display_disconnect(display);
  if (!answered) return std::nullopt;
  return found.compositor;
}

}  // namespace forms
