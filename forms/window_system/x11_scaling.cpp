// SPDX-License-Identifier: MIT
#include "x11_scaling.h"

#include <xcb/xcb.h>
#include <QByteArrayList>
#include <cmath>
#include <cstdlib>

namespace forms {

namespace {

// The most of the X resources read: far more than a desktop sets.
constexpr uint32_t kResourcesMax = 1 << 16;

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

}  // namespace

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

}  // namespace forms
