// SPDX-License-Identifier: MIT
// For GNOME Shell 43 and 44, which load extensions as scripts; dorvanta-tests-module@dorvanta is
// the same for later ones, and each shell loads only the one made for its version.
// The tests read the window list (Eval) and the screen (Screenshot), which only the shell's
// unsafe mode allows; and they start on the desktop, where the shell would show the overview.
const Main = imports.ui.main;

function init() {}

function enable() {
    global.context.unsafe_mode = true;
    if (Main.layoutManager._startingUp)
        Main.layoutManager.connect('startup-complete', () => Main.overview.hide());
    else
        Main.overview.hide();
}

function disable() {}
