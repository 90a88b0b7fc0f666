// Terminal layer for POSIX terminals. Keys are read from the controlling
// terminal (/dev/tty) in non-canonical mode without echo, switched on for
// the wait alone; the settings found are put back after every key, and by
// the signal handlers when a signal ends or suspends the program meanwhile.

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>

#include "console/tasto.h"
#include "console/terminale.h"

namespace terminale {
namespace {

// How long the rest of a key's bytes may take to come: long enough for any
// terminal to send a whole escape sequence, short enough that a lone Esc
// does not feel slow.
constexpr int kAttesaSequenzaMs = 50;

int fdTerminale = -1;
// Written before `inAttesa` is set and only read while it is, so that the
// handlers always see whole values.
termios trovate{};
termios perTasto{};
volatile std::sig_atomic_t inAttesa = 0;

constexpr std::array kSegnaliFinali = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

void rimettiTrovate() {
  if (inAttesa != 0) {
    tcsetattr(fdTerminale, TCSANOW, &trovate);
  }
}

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

// Ctrl-Z: hand the shell a normal terminal, stop, and on being continued go
// back to single-key mode if a key is still awaited.
void allaSospensione(int segnale) {
  const int errnoSalvato = errno;
  rimettiTrovate();
  sbloccaEAlzaConAzionePredefinita(segnale);
  installa(segnale, allaSospensione);
  if (inAttesa != 0) {
    tcsetattr(fdTerminale, TCSANOW, &perTasto);
  }
  errno = errnoSalvato;
}

// A signal that was ignored when the program started (nohup, a background
// job of a shell without job control) stays ignored.
void installaSeNonIgnorato(int segnale, void (*gestore)(int)) {
  struct sigaction attuale {};
  if (sigaction(segnale, nullptr, &attuale) == 0 && attuale.sa_handler == SIG_IGN) {
    return;
  }
  installa(segnale, gestore);
}

[[noreturn]] void terminalePerso() {
  rimettiTrovate();
  inAttesa = 0;
  std::exit(1);
}

// Reads one byte, waiting at most `attesaMs` (forever when negative).
// Returns 1 for a byte, 0 when the time ran out, -1 when the terminal is gone.
int leggiByte(char& byte, int attesaMs) {
  for (;;) {
    if (attesaMs >= 0) {
      pollfd richiesta{fdTerminale, POLLIN, 0};
      const int pronti = poll(&richiesta, 1, attesaMs);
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
  for (const int segnale : kSegnaliFinali) {
    installaSeNonIgnorato(segnale, allaFine);
  }
  installaSeNonIgnorato(SIGTSTP, allaSospensione);
  return true;
}

void pulisci() { std::cout << kSequenzaPulisci; }

char attendiTasto() {
  std::cout.flush();
  // Bytes read with the last key that turned out to begin the next one.
  static std::string rimasti;

  if (tcgetattr(fdTerminale, &trovate) != 0) {
    terminalePerso();
  }
  perTasto = trovate;
  perTasto.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN);
  perTasto.c_iflag &= ~static_cast<tcflag_t>(IXON);
  perTasto.c_cc[VMIN] = 1;
  perTasto.c_cc[VTIME] = 0;
  inAttesa = 1;
  // TCSANOW, not TCSAFLUSH: keys typed ahead are keys the user meant.
  if (tcsetattr(fdTerminale, TCSANOW, &perTasto) != 0) {
    terminalePerso();
  }

  std::string letti;
  letti.swap(rimasti);
  std::size_t lunghezza = tasto::lunghezza(letti);
  while (lunghezza == 0) {
    char byte = 0;
    const int esito = leggiByte(byte, letti.empty() ? -1 : kAttesaSequenzaMs);
    if (esito < 0) {
      terminalePerso();
    }
    if (esito == 0) {
      lunghezza = letti.size();
      break;
    }
    letti.push_back(byte);
    lunghezza = tasto::lunghezza(letti);
  }
  rimasti = letti.substr(lunghezza);
  letti.resize(lunghezza);

  tcsetattr(fdTerminale, TCSANOW, &trovate);
  inAttesa = 0;
  return tasto::carattere(letti);
}

}  // namespace terminale
