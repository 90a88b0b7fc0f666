// Terminal layer for POSIX terminals.
//
// Keys are read from the controlling terminal (/dev/tty) in non-canonical
// mode without echo, switched on for the wait alone; the settings found are
// put back after every key, and by the signal handlers when a signal ends
// or suspends the program meanwhile.
//
// When standard input is that same terminal, keys and words share one input
// queue. Words are then read a line at a time (IngressoARighe), and before
// every key wait the lines already typed are taken in (they are answers, not keys),
// and each wait throws away whatever arrives with its key, so a byte typed
// unseen while echo was off never becomes part of a word.

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>

#include "console/righe.h"
#include "console/tasto.h"
#include "console/terminale.h"

namespace terminale {
namespace {

using Orologio = std::chrono::steady_clock;

// A lone Esc is a key of its own once this passes without another byte, so
// that it ends a pause at once.
constexpr int kAttesaEscMs = 50;
// The longest gap between two bytes of one key (a slow link, a loaded
// machine); also how long after a lone Esc the rest of its sequence may
// still come and be taken as part of it.
constexpr int kAttesaSequenzaMs = 500;

constexpr unsigned char kEsc = 0x1b;

int fdTerminale = -1;
// Written before `inAttesa` is set and only read while it is, so that the
// handlers always see whole values.
termios trovate{};
termios perTasto{};
volatile std::sig_atomic_t inAttesa = 0;

void rimettiTrovate() {
  if (inAttesa != 0) {
    tcsetattr(fdTerminale, TCSANOW, &trovate);
  }
}

// One read of standard input in the terminal's line mode: one line, or
// what Ctrl-D or a switch of mode pushes. False at the end of input (Ctrl-D
// on an empty line) or when the terminal has gone.
bool leggiRiga(std::string& testo) {
  std::array<char, 4096> blocco{};
  ssize_t n = 0;
  do {
    n = read(STDIN_FILENO, blocco.data(), blocco.size());
  } while (n < 0 && errno == EINTR);
  if (n <= 0) {
    return false;
  }
  testo.append(blocco.data(), static_cast<std::size_t>(n));
  return true;
}

// True when the terminal holds a whole line: in line mode it reports input
// only then (or at an end of input).
bool rigaPronta() {
  pollfd richiesta{STDIN_FILENO, POLLIN, 0};
  return poll(&richiesta, 1, 0) > 0 && (richiesta.revents & (POLLIN | POLLHUP)) != 0;
}

IngressoARighe ingresso(leggiRiga);
bool ingressoDalTerminale = false;

void sbloccaEAlzaConAzionePredefinita(int segnale) {
  struct sigaction predefinita {};
  predefinita.sa_handler = SIG_DFL;
  sigemptyset(&predefinita.sa_mask);
  sigaction(segnale, &predefinita, nullptr);
  sigset_t solo{};
  sigemptyset(&solo);
  sigaddset(&solo, segnale);
  sigprocmask(SIG_UNBLOCK, &solo, nullptr);
  static_cast<void>(raise(segnale));
}

void installa(int segnale, void (*gestore)(int)) {
  struct sigaction azione {};
  azione.sa_handler = gestore;
  sigemptyset(&azione.sa_mask);
  azione.sa_flags = SA_RESTART;
  sigaction(segnale, &azione, nullptr);
}

// Ends the program the way the signal would have, so that the parent sees
// how it ended, with the terminal as it was found.
void allaFine(int segnale) {
  rimettiTrovate();
  sbloccaEAlzaConAzionePredefinita(segnale);
}

// Ctrl-Z: hand the shell a normal terminal and stop.
void allaSospensione(int segnale) {
  const int errnoSalvato = errno;
  rimettiTrovate();
  sbloccaEAlzaConAzionePredefinita(segnale);
  installa(segnale, allaSospensione);
  errno = errnoSalvato;
}

// Continued after any stop (Ctrl-Z, SIGSTOP from a debugger or kill): the
// shell has put line mode back, so a key still awaited needs single-key
// mode again.
void allaRipresa(int /*segnale*/) {
  const int errnoSalvato = errno;
  if (inAttesa != 0) {
    tcsetattr(fdTerminale, TCSANOW, &perTasto);
  }
  errno = errnoSalvato;
}

// A signal that was ignored when the program started (nohup, a background
// job of a shell without job control) stays ignored.
void installaSeNonIgnorato(int segnale, void (*gestore)(int)) {
  struct sigaction attuale {};
  if (sigaction(segnale, nullptr, &attuale) != 0 || attuale.sa_handler == SIG_IGN) {
    return;
  }
  installa(segnale, gestore);
}

// Every signal whose default action ends the program.
bool terminaIlProgramma(int segnale) {
  switch (segnale) {
    case SIGKILL:
    case SIGSTOP:
    case SIGTSTP:
    case SIGTTIN:
    case SIGTTOU:
    case SIGCONT:
    case SIGCHLD:
    case SIGURG:
    case SIGWINCH:
      return false;
    default:
      return segnale < 32 || (segnale >= SIGRTMIN && segnale <= SIGRTMAX);
  }
}

[[noreturn]] void terminalePerso() {
  rimettiTrovate();
  inAttesa = 0;
  std::exit(1);
}

int millisecondiFino(Orologio::time_point limite) {
  const auto resto =
      std::chrono::duration_cast<std::chrono::milliseconds>(limite - Orologio::now()).count();
  return resto > 0 ? static_cast<int>(resto) : 0;
}

// Reads one byte, waiting at most `attesaMs` (forever when negative).
// Returns 1 for a byte, 0 when the time ran out, -1 when the terminal is gone.
int leggiByte(char& byte, int attesaMs) {
  const auto limite = Orologio::now() + std::chrono::milliseconds(attesaMs);
  for (;;) {
    if (attesaMs >= 0) {
      pollfd richiesta{fdTerminale, POLLIN, 0};
      const int pronti = poll(&richiesta, 1, millisecondiFino(limite));
      if (pronti < 0 && errno == EINTR) {
        continue;
      }
      if (pronti == 0) {
        return 0;
      }
      if (pronti < 0) {
        return -1;
      }
    }
    const ssize_t letti = read(fdTerminale, &byte, 1);
    if (letti == 1) {
      return 1;
    }
    if (letti < 0 && errno == EINTR) {
      continue;
    }
    return -1;  // end of file or an error: the terminal has hung up
  }
}

// Reads whatever the terminal holds right now, and forgets it.
void scartaIlDisponibile() {
  std::array<char, 256> blocco{};
  pollfd richiesta{fdTerminale, POLLIN, 0};
  while (poll(&richiesta, 1, 0) > 0 && (richiesta.revents & POLLIN) != 0) {
    if (read(fdTerminale, blocco.data(), blocco.size()) <= 0) {
      return;
    }
  }
}

// A lone Esc already taken as a key, and until when the rest of its
// sequence (ESC, then "[3~" on a slow link) still belongs to it.
bool escInSospeso = false;
Orologio::time_point escFinoA;

// Reads on until `letti` (at least one byte) holds a whole key, or until
// its next byte is late: after kAttesaEscMs for a lone Esc, which is then
// left pending for the rest of its sequence, after kAttesaSequenzaMs else.
void completaTasto(std::string& letti) {
  std::size_t lunghezza = tasto::lunghezza(letti);
  while (lunghezza == 0) {
    const bool soloEsc = letti.size() == 1;
    char byte = 0;
    const int esito = leggiByte(byte, soloEsc ? kAttesaEscMs : kAttesaSequenzaMs);
    if (esito < 0) {
      terminalePerso();
    }
    if (esito == 0) {
      if (soloEsc) {
        escInSospeso = true;
        escFinoA = Orologio::now() + std::chrono::milliseconds(kAttesaSequenzaMs);
      }
      return;
    }
    letti.push_back(byte);
    lunghezza = tasto::lunghezza(letti);
  }
  letti.resize(lunghezza);  // a byte past the key goes with the rest of a burst
}

// Reads the bytes of one key press. The rest of a sequence whose lone Esc
// was already taken is read and passed over here, never returned as a key.
std::string leggiTasto() {
  for (;;) {
    const bool seguito = escInSospeso && Orologio::now() < escFinoA;
    escInSospeso = false;
    char byte = 0;
    const int esito = leggiByte(byte, seguito ? millisecondiFino(escFinoA) : -1);
    if (esito < 0) {
      terminalePerso();
    }
    if (esito == 0) {
      continue;  // nothing followed the Esc: wait for a new key
    }
    // Another Esc is a new key; anything else continues the one taken.
    const bool continuazione = seguito && static_cast<unsigned char>(byte) != kEsc;
    std::string letti = continuazione ? std::string(1, static_cast<char>(kEsc)) : std::string();
    letti.push_back(byte);
    completaTasto(letti);
    if (!continuazione) {
      return letti;
    }
  }
}

}  // namespace

bool apri() {
  fdTerminale = open("/dev/tty", O_RDONLY | O_NOCTTY | O_CLOEXEC);
  if (fdTerminale < 0) {
    return false;
  }
  termios prova{};
  if (tcgetattr(fdTerminale, &prova) != 0) {
    close(fdTerminale);
    fdTerminale = -1;
    return false;
  }
  for (int segnale = 1; segnale < NSIG; ++segnale) {
    if (terminaIlProgramma(segnale)) {
      installaSeNonIgnorato(segnale, allaFine);
    }
  }
  installaSeNonIgnorato(SIGTSTP, allaSospensione);
  installa(SIGCONT, allaRipresa);

  // Standard input is this same terminal when it is our controlling
  // terminal: only that one reports a foreground process group to us.
  if (isatty(STDIN_FILENO) != 0 && tcgetpgrp(STDIN_FILENO) != -1) {
    ingressoDalTerminale = true;
    std::cin.rdbuf(&ingresso);
  }
  return true;
}

void pulisci() { std::cout << kSequenzaPulisci; }

char attendiTasto() {
  scriviTutto();
  // Lines typed ahead are answers: take them in before keys are read.
  while (ingressoDalTerminale && rigaPronta() && ingresso.prendiRiga()) {
  }

  if (tcgetattr(fdTerminale, &trovate) != 0) {
    terminalePerso();
  }
  perTasto = trovate;
  perTasto.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN);
  perTasto.c_iflag &= ~static_cast<tcflag_t>(IXON);
  perTasto.c_cc[VMIN] = 1;
  perTasto.c_cc[VTIME] = 0;
  inAttesa = 1;
  // TCSANOW, not TCSAFLUSH: a key typed ahead is a key the user meant.
  if (tcsetattr(fdTerminale, TCSANOW, &perTasto) != 0) {
    terminalePerso();
  }

  const std::string tasto = leggiTasto();
  // What came with the key (a second key of a burst, the rest of a paste)
  // was typed unseen: it must not become the start of the next word.
  scartaIlDisponibile();
  tcsetattr(fdTerminale, TCSANOW, &trovate);
  inAttesa = 0;
  // Bytes that came between the last read and the switch back to line
  // mode are handed over as a line of their own: still not a word.
  scartaIlDisponibile();
  return tasto::carattere(tasto);
}

void chiudi() { scriviTutto(); }

}  // namespace terminale
