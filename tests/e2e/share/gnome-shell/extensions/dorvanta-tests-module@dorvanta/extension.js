// SPDX-License-Identifier: MIT
// The same as dorvanta-tests@dorvanta, for GNOME Shell 45 and later, which load extensions as
// modules only: unsafe mode for the window list (Eval) and the screen (Screenshot), and the
// desktop rather than the overview at the start.
import * as Main from 'resource:///org/gnome/shell/ui/main.js';
import {Extension} from 'resource:///org/gnome/shell/extensions/extension.js';

export default class DorvantaTests extends Extension {
    enable() {
        global.context.unsafe_mode = true;
        if (Main.layoutManager._startingUp)
            Main.layoutManager.connect('startup-complete', () => Main.overview.hide());
        else
            Main.overview.hide();
    }

    disable() {}
}
