// What the harnesses that run the program in a real terminal (tmux, xterm)
// share: a temporary folder of their own, the program's output and exit
// status recorded there, the screen's rows as read from the terminal, and
// waits with a limit. Each harness has the same interface, so that one
// table of rows can run on both terminals.

#ifndef PERSONALE_TESTS_E2E_TERMINALE_REALE_H_
#define PERSONALE_TESTS_E2E_TERMINALE_REALE_H_

#include <functional>
#include <string>
#include <vector>

class TerminaleReale {
 public:
  TerminaleReale(const TerminaleReale&) = delete;
  TerminaleReale& operator=(const TerminaleReale&) = delete;

  // Everything the program has written so far.
  [[nodiscard]] std::string scritto() const;
  // The program's exit status once it has ended, as a shell's $? has it
  // (128 + the signal's number when a signal ended it); -1 until then.
  [[nodiscard]] int esito() const;

  // Waits, ten seconds at most, until `condizione` holds; otherwise, or as
  // soon as the terminal itself has gone, the test fails saying what was
  // waited for (and why the terminal went), and false is returned.
  bool attendi(const std::string& cosa, const std::function<bool()>& condizione) const;

 protected:
  // Makes the folder, in TMPDIR, its name starting with `nome`.
  explicit TerminaleReale(const std::string& nome);
  // Removes the folder and everything in it.
  virtual ~TerminaleReale();

  // Why the terminal can show nothing more; "" while it can.
  [[nodiscard]] virtual std::string guasto() const { return ""; }

  [[nodiscard]] const std::string& cartella() const { return percorso; }
  // The path of the file `nome` in the folder.
  [[nodiscard]] std::string file(const std::string& nome) const;
  // Where the program's output, and its exit status ("N\n"), are recorded.
  [[nodiscard]] std::string registro() const { return file("uscita"); }
  [[nodiscard]] std::string fileEsito() const { return file("esito"); }

  // Runs `parole` with standard input and error on /dev/null and standard
  // output into the file `uscita`, and tells whether it ended with status
  // 0. A file, not a pipe: a server that the command starts may keep what
  // it inherited open.
  static bool esegui(const std::vector<std::string>& parole, const std::string& uscita);
  static std::string contenuto(const std::string& file);
  // For sh: the word quoted.
  static std::string citato(const std::string& parola);
  // A screen as the terminal printed it, one row a line: the rows with
  // trailing blanks dropped, without the empty rows at the bottom.
  static std::vector<std::string> righeDelloSchermo(const std::string& stampato);

 private:
  std::string percorso;
};

#endif  // PERSONALE_TESTS_E2E_TERMINALE_REALE_H_
