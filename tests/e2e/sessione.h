// Runs the real personale on a pseudo-terminal, as a person at a terminal
// would: waits for its screens, presses keys, types words, reads the screen.

#ifndef PERSONALE_TESTS_E2E_SESSIONE_H_
#define PERSONALE_TESTS_E2E_SESSIONE_H_

#include <sys/types.h>
#include <sys/wait.h>
#include <termios.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "attesi.h"

// The program the end-to-end tests run, and what runs it here (the
// emulator for a program built for another processor; nothing else). Each
// test program defines them in programma.cpp, from its own PERSONALE and
// PERSONALE_EMULATORE, so that the rest of the harness is built once for
// them all.
std::string programmaDaProvare();
std::vector<std::string> prefissoDaProvare();

class Sessione {
 public:
  struct Opzioni {
    // A file for standard input instead of the terminal (words from a file),
    // or a descriptor to put there (a pipe's end).
    std::string ingresso;
    int ingressoDallaPipe = -1;
    // Standard output: a file to write to (/dev/full), a descriptor to put
    // there (a pipe's end), or closed.
    std::string uscita;
    int uscitaNellaPipe = -1;
    bool senzaUscita = false;
    // Standard input closed, as "personale <&-" leaves it; standard error
    // closed, as "2>&-".
    bool senzaIngresso = false;
    bool senzaErrori = false;
    // Started in a session of its own without any terminal, standard input
    // on /dev/null; standard error to a descriptor (a pipe's end), if given.
    bool senzaTerminale = false;
    int erroriNellaPipe = -1;
    // Descriptors the program inherits open, so that the ones it opens
    // itself are numbered past this (past select()'s limit of 1024).
    int descrittoriEreditati = 0;
    // The most address space the program may take, in bytes (0: no limit).
    std::size_t limiteMemoria = 0;
    // The most descriptors the program may have open (0: no limit); it then
    // starts with 0, 1 and 2 alone.
    int descrittoriMassimi = 0;
    // Start with the hangup signal ignored, as under nohup.
    bool ignoraHangup = false;
    // Other signals ignored from the start, or blocked.
    std::vector<int> ignorati;
    std::vector<int> bloccati;
    // Run the program as a foreground job of a small job-control shell inside
    // the terminal's session, so that Ctrl-Z can stop it (see attendiSospensione()).
    bool comeLavoro = false;
    // With comeLavoro: start it in the background, as "personale &" does,
    // while the shell keeps the terminal in its own mode for reading
    // commands; riprendi() then brings it to the foreground.
    bool inSecondoPiano = false;
    // The program to run, and words put before it (a valgrind command line,
    // the emulator that runs a program built for another processor).
    std::string programma = programmaDaProvare();
    std::vector<std::string> prefisso = prefissoDaProvare();
    // Words after it (a shell's options).
    std::vector<std::string> argomenti;
    // How long any wait may take before the test fails, in milliseconds.
    int attesaMassimaMs = 10000;
  };

  Sessione();
  explicit Sessione(Opzioni opzioni);
  ~Sessione();
  Sessione(const Sessione&) = delete;
  Sessione& operator=(const Sessione&) = delete;

  // Waits until the program has printed something since the last key and
  // then waits for a key.
  void attendiAttesaTasto();
  // attendiAttesaTasto(), then presses `byte` (one key, or a key's whole
  // sequence).
  void premi(std::string_view byte);
  // What the terminal has shown since the last key was pressed.
  std::string dopoLUltimoTasto();
  // Presses `byte` as soon as the program waits for a key, even with
  // nothing new printed (after a job is continued).
  void premiQuandoAttende(std::string_view byte);
  // Types text on the keyboard; "\r" is Enter.
  void digita(std::string_view testo);
  // Sends text as a terminal sends a paste: in pieces of `pezzo` bytes,
  // `pausaMs` apart (xterm: 128 bytes).
  void digitaAPezzi(std::string_view testo, std::size_t pezzo, int pausaMs);
  // Waits until the program has printed `stampato` after the previous match
  // (as the terminal shows it: each LF preceded by CR).
  void attendi(std::string_view stampato);
  // Waits until what the terminal has shown since the last key holds
  // `stampato` (as printed): what that key made the program do.
  void attendiDopoLUltimoTasto(std::string_view stampato);
  // Waits until the screen shows `atteso` (as printed, as espandi() lays it
  // out) and, when given, the cursor stands at column `colonna`: the echo
  // of the key just pressed, the line drawn again.
  void attendiSchermo(std::string_view atteso, std::optional<std::size_t> colonna = std::nullopt);
  // Waits until the program has read all that was typed and sleeps, then
  // lets `ms` milliseconds pass: the gap a person leaves before the next
  // key, counted from when the program has the keys before it (a busy
  // machine may be slow to hand them over).
  void lasciaPassare(int ms);

  // All bytes the terminal has shown so far, echo included.
  const std::string& uscita();
  // Renders all of it on a fresh screen.
  std::string schermo();

  // True while the program waits for input: the terminal in its own mode,
  // every process of the terminal's foreground job asleep (the program,
  // and strace or whatever runs it), and every byte typed read, those the
  // kernel still passes along included. A sleep with a deadline (the rest
  // of a key, of a burst) looks the same: what a test judges, it waits for.
  bool attendeTasto() const;
  // How many bytes typed (or sent by the terminal as its replies) nobody
  // has read: what the shell would read next.
  [[nodiscard]] std::size_t nonLetti() const;
  // The program's process.
  [[nodiscard]] pid_t processo() const { return pid; }
  // The terminal settings right now, and as they were before the start.
  termios impostazioni() const;
  // Changes them, as stty does.
  void imposta(const termios& nuove);
  const termios& impostazioniIniziali() const { return iniziali; }

  // With comeLavoro: waits until the job has stopped and the shell has
  // taken the terminal back; then gives it the terminal and continues it
  // (fg), or continues it without giving it the terminal (bg).
  void attendiSospensione();
  void riprendi();
  void continuaInSecondoPiano();

  // Sends a signal to the program (with comeLavoro, to its job).
  void segnala(int segnale);
  // kill -STOP, then, once the program has stopped, kill -CONT, with
  // nothing else touching the terminal meanwhile (not with comeLavoro).
  void fermaERiprendi();
  // Changes the window's size, as a terminal emulator does.
  void ridimensiona(unsigned short colonne, unsigned short righe);
  // Closes the terminal, as when its window is closed.
  void chiudiTerminale();
  // Waits for the program to end and returns its wait status.
  int attendiFine();

 private:
  bool leggiDisponibile(int attesaMs);
  void alGuscio(char comando);
  bool controllaFine();
  void attendiCondizione(const char* cosa, const std::function<bool()>& condizione);

  Opzioni opzioni;
  int master = -1;
  int lato = -1;  // the program's side of the terminal
  pid_t pid = -1;
  int comandi = -1;  // to the job-control shell
  int notizie = -1;  // from the job-control shell
  termios iniziali{};
  std::string dati;
  std::size_t trovatoFino = 0;
  std::size_t uscitaAlTasto = 0;
  bool finito = false;
  int stato = 0;
};

// A temporary file (words to read, a tool's report), removed with this.
class FileTemporaneo {
 public:
  FileTemporaneo();
  ~FileTemporaneo();
  FileTemporaneo(const FileTemporaneo&) = delete;
  FileTemporaneo& operator=(const FileTemporaneo&) = delete;

  [[nodiscard]] const std::string& nome() const { return percorso; }
  void scrivi(const std::string& testo) const;
  [[nodiscard]] std::vector<std::string> righe() const;

 private:
  std::string percorso;
};

// Runs a tool the tests need (`comando` followed by a program that does
// nothing) and returns "" when it works here, or else the reason: what the
// tool said, or why it could not start. Gives up after 30 seconds.
std::string motivoSeNonFunziona(const std::vector<std::string>& comando);

// The menu screen as the program prints it, clearing included.
inline const std::string kPulisci = "\x1b[H\x1b[2J";
// Asking the terminal to mark pastes, and taking that back.
inline const std::string kIncollaSi = "\x1b[?2004h";
inline const std::string kIncollaNo = "\x1b[?2004l";
// True when the marking of pastes was last switched off in `uscita`, not on.
inline bool incollaSpento(const std::string& uscita) {
  const auto spento = uscita.rfind(kIncollaNo);
  const auto acceso = uscita.rfind(kIncollaSi);
  return spento != std::string::npos && (acceso == std::string::npos || acceso < spento);
}
// What the program asks the terminal once it has drawn its first screen,
// on how it draws: whether it lays letters out as grapheme clusters (mode
// 2027), and where a tab from a row's start stops (the cursor saved and
// put back around it). The tests' terminal answers neither.
inline const std::string kDomande =
    "\x1b[?2027$p\x1b"
    "7\r\t\x1b[6n\x1b"
    "8";
// How a terminal marks pasted text.
inline std::string incollato(const std::string& testo) { return "\x1b[200~" + testo + "\x1b[201~"; }
inline const std::string kMenu =
    "\n\tmenu' \n\n\n\t1 - aggiungi manager\n\t2 - aggiungi impiegato al gruppo"
    "\n\t3 - visualizza manager\n\te - esci\n";

// pipe(), both ends closed on exec (as pipe2 with O_CLOEXEC, which not every
// system has). 0, or -1 on a failure.
int tuboSenzaEredi(int estremi[2]);

// Presses 3 at the menu, waits for the whole display `atteso` (as printed)
// and checks that the screen shows it and nothing else; then ends the pause,
// waits for the menu and leaves with e, which must end the run with status 0.
void mostraConfrontaEsci(Sessione& s, const std::string& atteso);

// How a program ended, from its wait status.
inline bool uscitoCon(int stato, int codice) {
  return WIFEXITED(stato) && WEXITSTATUS(stato) == codice;
}
inline bool uccisoDa(int stato, int segnale) {
  return WIFSIGNALED(stato) && WTERMSIG(stato) == segnale;
}

// Compares every setting a program could change.
bool stesseImpostazioni(const termios& a, const termios& b);

#endif  // PERSONALE_TESTS_E2E_SESSIONE_H_
