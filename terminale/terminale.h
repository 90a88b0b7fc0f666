// The console as the menu sees it: a screen to blank, a keyboard that gives
// one key press at a time without echo and without Enter, and, when standard
// input is that same terminal, the words typed at a question.
//
// The layer reads every byte of the terminal itself, so keys and words never
// mix: a key wait takes one key press, and what a question takes is a line
// typed (and edited, as at a shell prompt) while the question is on the
// screen, or typed or pasted ahead. Text that the terminal marks as pasted,
// or that arrives at a key wait in one piece with a line end, is words for
// the next questions and never a key; it is shown when a question takes it.
// While the program reads, the terminal is in the layer's own mode; every
// way out, a signal or a stop included, puts it back as it was found.
//
// Words are read here too: apri() replaces std::cin's buffer, so the records,
// which only see std::cin, read the lines typed at the terminal (or the
// bytes of a redirected standard input) through this layer.
//
// The policy is in politica.cpp; what each platform provides is in
// piattaforma.h, private to the layer.

#ifndef PERSONALE_TERMINALE_TERMINALE_H_
#define PERSONALE_TERMINALE_TERMINALE_H_

#include "terminale/piattaforma/guasto.h"

namespace terminale {

// Readies the keyboard, standard output and, when it is the terminal,
// standard input. Returns false when the program has no terminal to read
// keys from, and throws Guasto (avvio) when it has one that cannot be made
// ready; nothing else here may be called then. From here on, output that
// cannot be written throws Guasto, from std::cout too, and an exception
// that ends the program puts the terminal back first.
[[nodiscard]] bool apri();

// Blanks the console with the next flush of std::cout; what is printed
// next starts at its top-left corner.
void pulisci();

// Flushes std::cout, then waits for one key press and returns its
// character, or tasto::kNessunaScelta for a key that gives several bytes
// (arrows, function keys, accented letters). Whatever arrives together with
// the key is dropped, unless it is pasted text. Throws Guasto when the
// terminal has gone.
[[nodiscard]] char attendiTasto();

// The normal end: flushes std::cout, waits a moment at most for what the
// terminal still owes to questions it was asked (so that it never reaches
// the shell), and puts the terminal back.
void chiudi();

// After a failure: puts the terminal back, says on standard error what
// failed and gives the exit status, 1.
[[nodiscard]] int termina(const Guasto& guasto) noexcept;

}  // namespace terminale

#endif  // PERSONALE_TERMINALE_TERMINALE_H_
