// Runs a program in xterm, a real terminal with its own idea of widths and
// tab stops, on an X server of its own (Xvfb): keys are typed as bytes, and
// the screen is read as xterm shows it.
//
// Between xterm and the program stands a relay of the tests' own (ponte):
// it runs the program on a pseudo-terminal sized as xterm's window, types
// the bytes the test gives it, records what the program writes, and asks
// xterm, between two of the program's sequences, to print its screen
// (media copy, ESC [ i) to a file, or to resize its window. The X keyboard
// is never used: the bytes a key sends are the test's, not xterm's. What
// xterm answers (a cursor position report) reaches the program as it comes.
// A print asked for while the program has left a sequence of its own open
// waits until it ends it.
//
// There is no incolla(): xterm pastes only on an X event (insert-selection
// bound to a key or a button), which only the XTEST extension or a
// synthetic event can bring here, and xterm takes synthetic events only
// with allowSendEvents, which turns off the window operations that
// ridimensiona() uses. A relay that wrapped the text in ESC [ 200~ itself
// would show its own idea of xterm's paste, not xterm's.

#ifndef PERSONALE_TESTS_E2E_XTERM_H_
#define PERSONALE_TESTS_E2E_XTERM_H_

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "terminale_reale.h"

class Xterm : public TerminaleReale {
 public:
  // "" when Xvfb, xterm and the font are here; otherwise why not (with the
  // Debian package that brings the one missing), to skip with.
  static std::string motivoSeManca();

  // `comando` in an xterm window of `colonne` x `righe`, on an X server of
  // its own, with everything the program writes recorded. Throws, with
  // the X server's words, when it does not start within ten seconds.
  Xterm(std::size_t colonne, std::size_t righe, const std::vector<std::string>& comando);
  // Ends the program, xterm and the X server, within seconds each.
  ~Xterm() override;
  Xterm(const Xterm&) = delete;
  Xterm& operator=(const Xterm&) = delete;

  // Bytes as typed on the keyboard.
  void digita(std::string_view byte);
  // Resizes xterm's window, as dragging its edge does, and waits until the
  // program's terminal has the new size (a window larger than the X
  // screen, 3840 x 2160 pixels, never gets it: the wait fails).
  void ridimensiona(std::size_t colonne, std::size_t righe);

  // The screen's rows as xterm prints them, trailing blanks dropped,
  // without the empty rows at the bottom; a wide letter is in its row once.
  // Waits for the print, ten seconds at most; empty after a failed wait.
  [[nodiscard]] std::vector<std::string> schermo() const;

 protected:
  [[nodiscard]] std::string guasto() const override;

 private:
  // A process of this harness, ended when this goes: asked with SIGTERM,
  // waited for a few seconds, then killed.
  class Processo {
   public:
    Processo() = default;
    ~Processo() { termina(); }
    Processo(const Processo&) = delete;
    Processo& operator=(const Processo&) = delete;
    void avvia(const std::vector<std::string>& parole, const std::vector<std::string>& ambiente,
               const std::string& errori, int daTenere = -1);
    // False once it has ended (it is then waited for).
    bool vivo();
    // How it ended, once it has.
    [[nodiscard]] std::string fine() const;
    // Waits up to `secondi` for it to end by itself; true if it did.
    bool attendiFine(int secondi);
    void termina();

   private:
    pid_t pid = -1;
    int stato = 0;
  };

  void comanda(const std::string& riga) const;
  // To the relay, waiting for it ten seconds at most.
  void scriviTutto(int fd, std::string_view byte) const;

  int tasti = -1;
  int comandi = -1;
  // Declared in the order they start: the relay's and xterm's end comes
  // before the X server's.
  mutable Processo xvfb;
  mutable Processo xterm;
};

#endif  // PERSONALE_TESTS_E2E_XTERM_H_
