// A small terminal screen for tests: renders what a program prints (and
// what the terminal echoes) the way a VT100-like terminal shows it.

#ifndef PERSONALE_TESTS_E2E_SCHERMO_H_
#define PERSONALE_TESTS_E2E_SCHERMO_H_

#include <string>
#include <string_view>
#include <vector>

#ifdef PERSONALE_VTERM
struct VTerm;
#endif

class Schermo {
 public:
  // Tall enough that nothing the tests show scrolls away.
  explicit Schermo(std::size_t colonne = 80, std::size_t righe = 200);
  ~Schermo();
  Schermo(const Schermo&) = delete;
  Schermo& operator=(const Schermo&) = delete;

  // Where libvterm is installed, a real terminal emulator renders it, with
  // Unicode's widths, combining marks and the pending wrap at the margin.
  // Elsewhere (the tests under wine) a small model does: printable text
  // (UTF-8 counted by characters), CR, LF, TAB, BS, and the CSI sequences
  // A, B, C, D (cursor up, down, right, left), H (cursor home), J (erase
  // display) and K (erase line); other sequences are skipped. A row is left
  // for the next one when a character is written past its end.
  void scrivi(std::string_view byte);

  // The screen's lines, joined by '\n', with trailing blanks and trailing
  // empty lines dropped.
  std::string testo() const;

  // The column and the row the cursor stands at, from 0.
  std::size_t colonnaDelCursore() const;
  std::size_t rigaDelCursore() const;

  // What the terminal has sent back since the last call: its answers to
  // the program's questions (where the cursor stands, a mode's state).
  // The tests' own model answers nothing.
  std::string risposte();

  // How many rows have left the screen at its top.
  [[nodiscard]] std::size_t righeScorse() const { return scorse; }

 private:
  void aCapo();
  void metti(std::string cella);
  void sequenza(std::string_view parametri, char finale);

  std::size_t colonne;
  std::size_t righe;
  std::vector<std::vector<std::string>> celle;
  std::size_t riga = 0;
  std::size_t colonna = 0;
  std::string inSospeso;  // an incomplete escape sequence or UTF-8 character
  std::size_t scorse = 0;
  std::string inviate;
#ifdef PERSONALE_VTERM
  VTerm* vterm = nullptr;
#endif
};

// True when this screen draws every character of `testo` in the columns the
// program's own width table gives it (where they differ, a screen drawn by
// the program's layout is not what this screen shows). Always true for the
// tests' own model, which knows no widths.
bool disegnaComeLaTabella(std::string_view testo);

// What `testo` looks like on a fresh screen, lines ending at '\n', so that
// expected screens can be written with "\t" as the program prints them.
std::string espandi(std::string_view testo);

#endif  // PERSONALE_TESTS_E2E_SCHERMO_H_
