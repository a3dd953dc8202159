// SPDX-License-Identifier: MIT
// Real pointer and key input for KWin through its fake-input protocol. Reads one request a line
// on standard input and answers "ok" once the compositor has handled it:
//   motion X Y       the pointer to X,Y in the desktop's logical pixels
//   button CODE 0|1  a button (evdev code: 272 left, 273 right) released or pressed
//   key CODE 0|1     a key (evdev code) released or pressed
#include <stdio.h>
#include <string.h>
#include <wayland-client.h>

#include "fake-input-client-protocol.h"

static struct org_kde_kwin_fake_input *fake_input;

static void global(void *data, struct wl_registry *registry, uint32_t name, const char *interface,
                   uint32_t version) {
  (void)data;
  if (strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 4)
    fake_input = wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4);
}

static void global_remove(void *data, struct wl_registry *registry, uint32_t name) {
  (void)data, (void)registry, (void)name;
}

static const struct wl_registry_listener listener = {global, global_remove};

int main(void) {
  struct wl_display *display = wl_display_connect(NULL);
  if (!display) {
    fprintf(stderr, "fake-input: no Wayland display\n");
    return 1;
  }
  wl_registry_add_listener(wl_display_get_registry(display), &listener, NULL);
  wl_display_roundtrip(display);
  if (!fake_input) {
    fprintf(stderr, "fake-input: the compositor offers no fake input (version 4)\n");
    return 1;
  }
  org_kde_kwin_fake_input_authenticate(fake_input, "dorvanta-e2e", "end-to-end tests");
  char line[128];
  while (fgets(line, sizeof line, stdin)) {
    double x, y;
    unsigned code, state;
    if (sscanf(line, "motion %lf %lf", &x, &y) == 2)
      org_kde_kwin_fake_input_pointer_motion_absolute(fake_input, wl_fixed_from_double(x),
                                                      wl_fixed_from_double(y));
    else if (sscanf(line, "button %u %u", &code, &state) == 2)
      org_kde_kwin_fake_input_button(fake_input, code, state);
    else if (sscanf(line, "key %u %u", &code, &state) == 2)
      org_kde_kwin_fake_input_keyboard_key(fake_input, code, state);
    else {
      fprintf(stderr, "fake-input: cannot read %s", line);
      return 2;
    }
    if (wl_display_roundtrip(display) < 0) {
      fprintf(stderr, "fake-input: the compositor went away\n");
      return 1;
    }
    puts("ok");
    fflush(stdout);
  }
  wl_display_disconnect(display);
  return 0;
}
