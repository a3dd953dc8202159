// SPDX-License-Identifier: MIT
// Sets the scale of KWin's outputs through its output-management protocol, as Plasma's display
// settings do: output-scale SCALE, on $WAYLAND_DISPLAY. KWin 6 gives an output of its X11-windowed
// backend the scale it chooses itself, not the one it was started with. Exit status 0 once KWin
// has applied the scale; 1 if it did not, or gave no answer within 20 s.
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <wayland-client.h>

#include "kde-output-device-v2-client-protocol.h"
#include "kde-output-management-v2-client-protocol.h"

enum { kMaxOutputs = 8 };

static struct kde_output_management_v2* management;
static struct kde_output_device_v2* outputs[kMaxOutputs];
static int output_count;
static int applied = -1;  // not yet answered

#ifdef KDE_OUTPUT_DEVICE_REGISTRY_V2_OUTPUT_SINCE_VERSION
// KWin 6.7 and later announce their outputs through a registry of their own, not as globals.
static void on_registry_finished(void* data,
                                 struct kde_output_device_registry_v2* outputs_registry) {
  (void)data;
  (void)outputs_registry;
}

static void on_output(void* data, struct kde_output_device_registry_v2* outputs_registry,
                      struct kde_output_device_v2* output) {
  (void)data;
  (void)outputs_registry;
  if (output_count < kMaxOutputs) outputs[output_count++] = output;
}

static const struct kde_output_device_registry_v2_listener outputs_listener = {on_registry_finished,
                                                                               on_output};
#endif

static void global(void* data, struct wl_registry* registry, uint32_t name, const char* interface,
                   uint32_t version) {
  (void)data;
  if (strcmp(interface, kde_output_management_v2_interface.name) == 0)
    management = wl_registry_bind(registry, name, &kde_output_management_v2_interface, 1);
  else if (strcmp(interface, kde_output_device_v2_interface.name) == 0 &&
           output_count < kMaxOutputs)
    outputs[output_count++] = wl_registry_bind(registry, name, &kde_output_device_v2_interface, 1);
#ifdef KDE_OUTPUT_DEVICE_REGISTRY_V2_OUTPUT_SINCE_VERSION
  else if (strcmp(interface, kde_output_device_registry_v2_interface.name) == 0 &&
           version >= KDE_OUTPUT_DEVICE_REGISTRY_V2_OUTPUT_SINCE_VERSION) {
    const uint32_t known = (uint32_t)kde_output_device_registry_v2_interface.version;
    struct kde_output_device_registry_v2* outputs_registry =
        wl_registry_bind(registry, name, &kde_output_device_registry_v2_interface,
                         version < known ? version : known);
    kde_output_device_registry_v2_add_listener(outputs_registry, &outputs_listener, NULL);
  }
#else
  (void)version;
#endif
}

static void global_remove(void* data, struct wl_registry* registry, uint32_t name) {
  (void)data;
  (void)registry;
  (void)name;
}

static const struct wl_registry_listener registry_listener = {global, global_remove};

static void on_applied(void* data, struct kde_output_configuration_v2* configuration) {
  (void)data;
  (void)configuration;
  applied = 1;
}

static void on_failed(void* data, struct kde_output_configuration_v2* configuration) {
  (void)data;
  (void)configuration;
  applied = 0;
}

static const struct kde_output_configuration_v2_listener configuration_listener = {on_applied,
                                                                                   on_failed};

// A compositor that never answers holds up no desktop's start: its silence ends the program.
static void on_silence(int number) {
  (void)number;
  static const char kSaid[] = "output-scale: KWin gave no answer within 20 s\n";
  (void)!write(STDERR_FILENO, kSaid, sizeof kSaid - 1);
  _exit(1);
}

enum { kAnswerSeconds = 20 };

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: output-scale SCALE\n");
    return 2;
  }
  const double scale = atof(argv[1]);
  signal(SIGALRM, on_silence);
  alarm(kAnswerSeconds);
  struct wl_display* display = wl_display_connect(NULL);
  if (!display) {
    fprintf(stderr, "output-scale: no compositor\n");
    return 1;
  }
  struct wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &registry_listener, NULL);
  wl_display_roundtrip(display);
  wl_display_roundtrip(display);  // the outputs a registry of them announces once bound
  if (!management) {
    fprintf(stderr, "output-scale: KWin offers no output management\n");
    return 1;
  }
  if (output_count == 0) {
    fprintf(stderr, "output-scale: KWin announces no output\n");
    return 1;
  }
  struct kde_output_configuration_v2* configuration =
      kde_output_management_v2_create_configuration(management);
  kde_output_configuration_v2_add_listener(configuration, &configuration_listener, NULL);
  for (int i = 0; i < output_count; i++)
    kde_output_configuration_v2_scale(configuration, outputs[i], wl_fixed_from_double(scale));
  kde_output_configuration_v2_apply(configuration);
  while (applied < 0 && wl_display_dispatch(display) >= 0) {
  }
  if (applied != 1) fprintf(stderr, "output-scale: KWin did not apply scale %s\n", argv[1]);
  wl_display_disconnect(display);
  return applied == 1 ? 0 : 1;
}
