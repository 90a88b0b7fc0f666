// The console as the menu sees it: a screen to blank and a keyboard that
// gives one key press at a time, without echo and without Enter.
//
// Keys come from the terminal itself, never from std::cin, so the words
// typed at a field question and the keys pressed at the menu never mix.
// When standard input is the same console, this layer also reads the words
// for std::cin: lines typed ahead of a key wait stay answers for the next
// questions, and bytes that arrive during a key wait never reach a word.
// One implementation per platform: terminale_posix.cpp, terminale_windows.cpp.

#ifndef PERSONALE_CONSOLE_TERMINALE_H_
#define PERSONALE_CONSOLE_TERMINALE_H_

#include <string_view>

namespace terminale {

// Readies the keyboard for attendiTasto and, when standard input is the
// console, std::cin. Returns false when the program has no terminal to read
// keys from; nothing else here may be called then.
bool apri();

// Blanks the console; what is printed next starts at its top-left corner.
// Goes out with the rest of std::cout's pending text.
void pulisci();

// The bytes that blank a terminal that reads ANSI escape sequences: cursor
// home, then erase the whole display.
inline constexpr std::string_view kSequenzaPulisci = "\x1b[H\x1b[2J";

// Flushes std::cout, then waits for one key press and returns its
// character, or tasto::nessunCarattere for a key that gives several bytes
// (arrows, function keys, accented letters). Bytes that arrive with the key
// are dropped. The terminal's own settings are back as they were when this
// returns, and also when a signal ends or suspends the program during the
// wait. If the terminal goes away, the program ends with status 1.
[[nodiscard]] char attendiTasto();

// Flushes std::cout before the program ends.
void chiudi();

// Output that cannot be written (a full disk, a closed pipe) is found at
// every flush made here and before a word is awaited: the program then says
// so on standard error and ends with status 1.

}  // namespace terminale

#endif  // PERSONALE_CONSOLE_TERMINALE_H_
