// SPDX-License-Identifier: MIT
// What the toolkit's and the compositors' releases do that the layer works around, each fact with
// the releases it holds on, so that its workaround can go when the last of them is no longer
// supported. Supported today: Debian 12 (Qt 6.4.2, mutter 43, KWin 5.27, sway 1.7), Debian 13
// (Qt 6.8, mutter 48, KWin 6.3, sway 1.10) and Debian 14 (Qt 6.11, mutter 50, KWin 6.7,
// sway 1.12).
#pragma once

#include <cstdint>
#include <optional>

namespace forms {

// The toolkit draws on a Wayland compositor (the platform "wayland", or a variant of it).
bool OnWayland();

// Qt's Wayland plugin can hang for good in its own teardown: its reading thread may quit holding a
// read of the connection prepared for it just before, and its second reading thread then waits
// for that read forever. Seen on Qt 6.4 and 6.8; taken to hold on 6.11 too, which reads the
// connection on the same two threads.
bool ToolkitTeardownMayHang();

// Qt 6.4.2's Wayland plugin reads the compositor's answer to a window's last frame on a thread of
// its own and frees it there without the lock under which hiding the window frees it too: a
// window hidden just as that answer is read has it freed twice, and the process aborts in the
// Wayland library (wl_proxy_unref: Assertion proxy->refcount > 0). A window destroyed meanwhile
// has its lock destroyed under that thread ("QMutex: destroying locked mutex"). Qt 6.4.3 mended
// it; Debian 12 ships 6.4.2.
bool HidingRacesFrameAnswer();

// mutter 48 suspends a window that has not shown its first frame once it is 3 s old (a slow
// start), and Qt 6.8 then draws nothing into it; mutter 49 and later no longer suspend such a
// window. Only a window whose shell surface has the suspended state can be suspended: from
// xdg-shell 6, which Qt binds from 6.7 (6.4 binds 2, 6.5 and 6.6 bind 4) where the compositor
// offers it. `offered`: the xdg-shell version the compositor offers; where it was not asked (a
// connection a launcher handed over), a window is taken as one that can be.
bool CanBeSuspended(std::optional<uint32_t> offered);

// Qt 6.11 gives the corner of a scaled X11 screen's free area (QScreen::availableGeometry) in
// the X server's pixels while it gives its size in its own; Qt 6.4 and 6.8 give both in its own.
bool FreeAreaCornerUnscaled();

}  // namespace forms
