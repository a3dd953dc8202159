// SPDX-License-Identifier: MIT
#include "compositor.h"

#include <wayland-client.h>
#include <xcb/xcb.h>
#include <QByteArrayList>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <list>

#include "xdg-output-unstable-v1-client-protocol.h"

namespace forms {

namespace {

// The most of the X resources read: far more than a desktop sets.
constexpr uint32_t kResourcesMax = 1 << 16;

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

void Geometry(void*, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t, const char*,
              const char*, int32_t) {}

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

// Whether any screen's X pixels, `xScale` each way to a logical pixel, are not its own pixels.
bool AnyScaled(const std::vector<ScreenLayout>& screens, double xScale) {
  const auto same = [](double x, int pixels) { return std::abs(x - pixels) < 1; };
  for (const ScreenLayout& screen : screens) {
    // A compositor without the logical layout: the screen's scale says it.
    if (screen.logical.isEmpty() || screen.pixels.isEmpty()) {
      if (screen.scale > 1) return true;
      continue;
    }
    // The mode is the screen's own, the layout as the screen is turned: either way round.
    const double width = screen.logical.width() * xScale;
    const double height = screen.logical.height() * xScale;
    const QSize pixels = screen.pixels;
    if (!(same(width, pixels.width()) && same(height, pixels.height())) &&
        !(same(width, pixels.height()) && same(height, pixels.width())))
      return true;
  }
  return false;
}

// The X server that DISPLAY names, connected to for the question; nothing where none answers.
std::optional<XServer> AskXServer() {
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  std::optional<XServer> found;
  if (!xcb_connection_has_error(connection)) {
    if (const xcb_screen_t* root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data) {
      found = XServer{{root->width_in_pixels, root->height_in_pixels}};
      const xcb_get_property_cookie_t asked =
          xcb_get_property(connection, false, root->root, XCB_ATOM_RESOURCE_MANAGER,
                           XCB_ATOM_STRING, 0, kResourcesMax / 4);
      if (xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, asked, nullptr)) {
        found->drawScale =
            XftScale(QByteArray(static_cast<const char*>(xcb_get_property_value(reply)),
                                xcb_get_property_value_length(reply)));
        std::free(reply);
      }
    }
  }
  xcb_disconnect(connection);
  return found;
}

}  // namespace

bool ScalesX11Windows(const std::vector<ScreenLayout>& screens, const std::optional<XServer>& x) {
  QRect layout;
  for (const ScreenLayout& screen : screens) layout |= screen.logical;
  if (!x || x->root.isEmpty() || layout.isEmpty()) return AnyScaled(screens, 1);
  const double xScale = double(x->root.width()) / layout.width();
  return AnyScaled(screens, xScale) || std::abs(x->drawScale - xScale) > 0.01;
}

double XftScale(const QByteArray& resources) {
  for (const QByteArray& line : resources.split('\n')) {
    const int colon = line.indexOf(':');
    if (colon < 0 || line.left(colon).trimmed() != "Xft.dpi") continue;
    bool number = false;
    const double dpi = line.mid(colon + 1).trimmed().toDouble(&number);
    if (number && dpi > 0) return dpi / 96;
  }
  return 1;
}

std::optional<Compositor> AskCompositor(bool x11) {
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
  std::vector<ScreenLayout> layouts;
  for (const Screen& screen : found.screens) {
    layouts.push_back(screen.layout);
    if (screen.logical) zxdg_output_v1_destroy(screen.logical);
    wl_output_destroy(screen.output);
  }
  // Where no screen is scaled, neither is Xwayland: the X server is asked only where it matters.
  found.compositor.scalesX11Windows = ScalesX11Windows(layouts, std::nullopt) &&
                                      ScalesX11Windows(layouts, x11 ? AskXServer() : std::nullopt);
  if (found.outputManager) zxdg_output_manager_v1_destroy(found.outputManager);
  wl_registry_destroy(registry);
  wl_display_disconnect(display);
  if (!answered) return std::nullopt;
  return found.compositor;
}

}  // namespace forms
