// The menu: drawn on a blank console, answered with a single key.

#ifndef PERSONALE_CONSOLE_MENU_H_
#define PERSONALE_CONSOLE_MENU_H_

// Blanks the console, draws the four choices and returns the character of
// the key pressed (not echoed). Any key is returned; the caller decides
// which ones are choices.
[[nodiscard]] char menu();

#endif  // PERSONALE_CONSOLE_MENU_H_
