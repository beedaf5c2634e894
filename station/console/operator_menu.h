#pragma once

// The tag of the item chosen last. Its hundreds select the pull-down that the menu opens on.
inline int last_sel = 100;

// Runs the menu and then the item chosen. Afterwards `Cfg` is what its files hold: it has been saved or read again.
void ProcessMenu();
