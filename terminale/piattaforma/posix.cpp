// The terminal layer's mechanism on POSIX terminals.
//
// The controlling terminal (/dev/tty) is read directly, in non-canonical
// mode without echo, from the first read to the end of the run, through a
// description of its own that never waits (standard output too, when it
// is the terminal): a write waits for room together with the wake-up, and
// a stop drops what is left of it, so that nothing reaches the shell. The
// settings found are put back on every way out: the end, a failure, any
// signal that ends the program, and a stop (Ctrl-Z), after which they are
// read again and the own mode set again. The terminal is only ever taken,
// and written on, while the program is in the foreground: in the
// background it stops, as vi does, until it is brought back.
//
// The signal handlers only put the terminal back and note what happened
// (a continue, a resize), waking the wait through a pipe of its own; the
// program's own flow takes the terminal again and tells the policy what
// must be drawn again (prendi()).

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/select.h>
#if !defined(__APPLE__)
#include <poll.h>
#endif
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <iterator>
#include <optional>
#include <string_view>
#include <utility>

#include "terminale/piattaforma/piattaforma.h"

namespace terminale::piattaforma {
namespace {

constexpr std::string_view kIncollaSi = "\x1b[?2004h";
constexpr std::string_view kIncollaNo = "\x1b[?2004l";
constexpr std::string_view kGrafemiSi = "\x1b[?2027h";
constexpr std::string_view kGrafemiNo = "\x1b[?2027l";

// Signals whose default action ends the program. Those that are ignored by
// default on some systems (SIGIO and SIGINFO on BSD and macOS) are not here.
constexpr std::array kTerminano {
  SIGHUP, SIGINT, SIGQUIT, SIGILL, SIGTRAP, SIGABRT, SIGBUS, SIGFPE, SIGUSR1, SIGSEGV, SIGUSR2,
      SIGALRM, SIGTERM, SIGXCPU, SIGXFSZ, SIGPROF, SIGSYS, SIGVTALRM,
#ifdef SIGSTKFLT
      SIGSTKFLT,
#endif
#ifdef SIGPWR
      SIGPWR,
#endif
#ifdef SIGEMT
      SIGEMT,
#endif
#if defined(__linux__) && defined(SIGIO)
      SIGIO,
#endif
};

// What the signal handlers touch: the terminal, the settings found and the
// ones set, whether the program holds the terminal now, and what happened
// since the flow last looked: a continue (1: the settings still the
// program's, nobody touched the terminal; 2: it was used meanwhile) and a
// resize.
int fdTerminale = -1;
termios trovate{};
termios nostre{};
volatile std::sig_atomic_t preso = 0;
// Grapheme-cluster mode is the program's while it holds the terminal.
volatile std::sig_atomic_t grafemi = 0;
volatile std::sig_atomic_t ripresa = 0;
volatile std::sig_atomic_t ridimensionata = 0;
// The self-pipe: a handler writes a byte, which wakes the wait at once even
// when the signal came just before it.
std::array<int, 2> sveglia{-1, -1};
// What is to be drawn again, gathered by the flow until prendi() tells.
Accaduto accaduto;

void svegliaIlLettore() noexcept {
  const char byte = 0;
  // A full pipe already wakes the wait: nothing to do when this write fails.
  if (write(sveglia[1], &byte, 1) < 0) {
    return;
  }
}

// Every signal the layer handles, held back while the settings found are
// read or put back, so that no handler touches them meanwhile.
class SegnaliTrattenuti {
 public:
  // The set held back, which each handler also runs with.
  static const sigset_t& insieme() noexcept;
  SegnaliTrattenuti() noexcept;
  ~SegnaliTrattenuti() { sigprocmask(SIG_SETMASK, &prima, nullptr); }
  SegnaliTrattenuti(const SegnaliTrattenuti&) = delete;
  SegnaliTrattenuti& operator=(const SegnaliTrattenuti&) = delete;

 private:
  sigset_t prima{};
};

SegnaliTrattenuti::SegnaliTrattenuti() noexcept { sigprocmask(SIG_BLOCK, &insieme(), &prima); }

const sigset_t& SegnaliTrattenuti::insieme() noexcept {
  // Made once: the flow holds them back at every read.
  static const sigset_t trattenuti = [] {
    sigset_t insieme{};
    sigemptyset(&insieme);
    for (const int segnale : kTerminano) {
      sigaddset(&insieme, segnale);
    }
#ifdef SIGRTMIN
    for (int segnale = SIGRTMIN; segnale <= SIGRTMAX; ++segnale) {
      sigaddset(&insieme, segnale);
    }
#endif
    sigaddset(&insieme, SIGTSTP);
    sigaddset(&insieme, SIGCONT);
    sigaddset(&insieme, SIGWINCH);
    return insieme;
  }();
  return trattenuti;
}

// Waits as long as it takes until `fd` takes bytes again; false when it
// cannot wait. Async-signal-safe.
bool attendiSpazio(int fd) noexcept {
#if defined(__APPLE__)
  if (fd >= FD_SETSIZE) {
    return false;
  }
  fd_set pronti;
  FD_ZERO(&pronti);
  FD_SET(fd, &pronti);
  return select(fd + 1, nullptr, &pronti, nullptr, nullptr) >= 0 || errno == EINTR;
#else
  pollfd attesa{fd, POLLOUT, 0};
  return poll(&attesa, 1, -1) >= 0 || errno == EINTR;
#endif
}

// Writes all of `byte`, waiting for room where the descriptor does not
// wait itself (the terminal's own); false when it could not.
// Async-signal-safe.
bool scriviTutto(int fd, std::string_view byte) noexcept {
  while (!byte.empty()) {
    const ssize_t n = write(fd, byte.data(), byte.size());
    if (n > 0) {
      byte.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!attendiSpazio(fd)) {
        return false;
      }
    } else if (n == 0 || errno != EINTR) {
      return false;  // a write that takes nothing would take nothing for ever
    }
  }
  return true;
}

bool uguali(const termios& a, const termios& b) noexcept {
  bool stesse = a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
                a.c_lflag == b.c_lflag;
  for (std::size_t i = 0; i < NCCS; ++i) {
    stesse = stesse && a.c_cc[i] == b.c_cc[i];
  }
  return stesse;
}

// Keys one by one, without echo or line editing; Ctrl-C, Ctrl-\ and Ctrl-Z
// still signal; Ctrl-S and Ctrl-Q are keys, not flow control; pastes
// marked.
bool modoProprio() noexcept {
  nostre = trovate;
  nostre.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | IEXTEN);
  nostre.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP);
  nostre.c_cc[VMIN] = 1;
  nostre.c_cc[VTIME] = 0;
  preso = 1;
  if (tcsetattr(fdTerminale, TCSANOW, &nostre) != 0) {
    preso = 0;
    return false;
  }
  static_cast<void>(scriviTutto(fdTerminale, kIncollaSi));
  if (grafemi != 0) {
    static_cast<void>(scriviTutto(fdTerminale, kGrafemiSi));
  }
  return true;
}

// Async-signal-safe.
void rimetti() noexcept {
  if (preso != 0) {
    preso = 0;
    tcsetattr(fdTerminale, TCSANOW, &trovate);
    static_cast<void>(scriviTutto(fdTerminale, kIncollaNo));
    if (grafemi != 0) {
      static_cast<void>(scriviTutto(fdTerminale, kGrafemiNo));
    }
  }
}

void tieniGrafemi() {
  const SegnaliTrattenuti trattenuti;
  grafemi = 1;
  if (preso != 0) {
    static_cast<void>(scriviTutto(fdTerminale, kGrafemiSi));
  }
}

bool inPrimoPiano() noexcept { return tcgetpgrp(fdTerminale) == getpgrp(); }

// Each handler runs with the other handled signals held back: none of them
// touches the settings while another does. Gives the action it replaced.
struct sigaction installa(int segnale, void (*gestore)(int)) {
  struct sigaction azione {};
  azione.sa_handler = gestore;
  azione.sa_mask = SegnaliTrattenuti::insieme();
  azione.sa_flags = SA_RESTART;
  struct sigaction prima {};
  sigaction(segnale, &azione, &prima);
  return prima;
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

// Ends the program the way the signal would have, so that the parent sees
// how it ended, with the terminal as it was found.
void allaFine(int segnale) {
  rimetti();
  sbloccaEAlzaConAzionePredefinita(segnale);
}

// Ctrl-Z: hand the shell the terminal as found, and stop.
void allaSospensione(int segnale) {
  const int errnoSalvato = errno;
  rimetti();
  sbloccaEAlzaConAzionePredefinita(segnale);
  static_cast<void>(installa(segnale, allaSospensione));
  errno = errnoSalvato;
}

// The window changed size: the wait wakes, and the screen is drawn again.
void allaRidimensione(int /*segnale*/) {
  const int errnoSalvato = errno;
  ridimensionata = 1;
  svegliaIlLettore();
  errno = errnoSalvato;
}

// Continued after any stop: Ctrl-Z, which gave the terminal back, or
// SIGSTOP from a debugger or kill, after which the settings are still the
// program's only if nobody touched the terminal; those found now (a shell
// put its own back) are the ones to put back at the end. The flow takes
// the terminal again (prendi()).
void allaRipresa(int /*segnale*/) {
  const int errnoSalvato = errno;
  termios attuali{};
  const bool letto = preso != 0 && tcgetattr(fdTerminale, &attuali) == 0;
  const bool intatto = letto && uguali(attuali, nostre);
  if (letto && !intatto) {
    trovate = attuali;
    preso = 0;
  }
  ripresa = intatto && ripresa != 2 ? 1 : 2;
  svegliaIlLettore();
  errno = errnoSalvato;
}

// A signal that was ignored when the program started (nohup, a background
// job of a shell without job control) stays ignored: the handler is set
// and ignoring put back where it was found, one call for most signals.
// Called with the signals held back, so that none finds the handler
// meanwhile (putting SIG_IGN back drops one that came).
void installaSeNonIgnorato(int segnale, void (*gestore)(int)) {
  if (const struct sigaction prima = installa(segnale, gestore); prima.sa_handler == SIG_IGN) {
    sigaction(segnale, &prima, nullptr);
  }
}

// SIGTTOU that cannot stop the program lets it use the terminal from the
// background, as the system does.
bool sigttouSenzaEffetto() {
  struct sigaction attuale {};
  sigset_t bloccati{};
  sigprocmask(SIG_BLOCK, nullptr, &bloccati);
  return (sigaction(SIGTTOU, nullptr, &attuale) == 0 && attuale.sa_handler == SIG_IGN) ||
         sigismember(&bloccati, SIGTTOU) == 1;
}

void attendiPrimoPiano() {
  while (!inPrimoPiano() && !sigttouSenzaEffetto()) {
    // Touching the terminal from the background stops the program with
    // SIGTTOU until the shell brings it back; a job that no shell can bring
    // back (orphaned) is refused the terminal instead.
    if (tcdrain(fdTerminale) != 0 && errno != EINTR) {
      throw Guasto(Guasto::Cosa::terminale);
    }
    if (!inPrimoPiano()) {
      kill(0, SIGTTOU);
      timeval pausa{0, 100000};
      select(0, nullptr, nullptr, nullptr, &pausa);
    }
  }
}

// Waits until `entro` for the terminal to have bytes, or with `scrittura`
// to take them on `fd`: 1 when it does, 0 when the time ran out, -1 when a
// signal came.
int attendi(int fd, bool scrittura, Orologio::time_point entro) {
  const bool conLimite = entro != kSenzaLimite;
  const auto us =
      conLimite
          ? std::chrono::duration_cast<std::chrono::microseconds>(entro - Orologio::now()).count()
          : 0;
#if defined(__APPLE__)
  // select(), not poll(): macOS cannot poll a terminal.
  if (fd >= FD_SETSIZE || sveglia[0] >= FD_SETSIZE) {
    throw Guasto(Guasto::Cosa::terminale);
  }
  fd_set pronti;
  fd_set spazio;
  FD_ZERO(&pronti);
  FD_ZERO(&spazio);
  FD_SET(fd, scrittura ? &spazio : &pronti);
  FD_SET(sveglia[0], &pronti);
  timeval resto{};
  resto.tv_sec = static_cast<time_t>(us > 0 ? us / 1000000 : 0);
  resto.tv_usec = static_cast<suseconds_t>(us > 0 ? us % 1000000 : 0);
  const int esito =
      select(std::max(fd, sveglia[0]) + 1, &pronti, &spazio, nullptr, conLimite ? &resto : nullptr);
  const bool svegliato = esito > 0 && FD_ISSET(sveglia[0], &pronti);
  const bool byte = esito > 0 && FD_ISSET(fd, scrittura ? &spazio : &pronti);
#else
  // poll(): any descriptor, however many the program inherited.
  const short evento = scrittura ? POLLOUT : POLLIN;
  std::array<pollfd, 2> attesi{{{fd, evento, 0}, {sveglia[0], POLLIN, 0}}};
  const int esito = poll(attesi.data(), attesi.size(),
                         conLimite ? static_cast<int>(us > 0 ? (us + 999) / 1000 : 0) : -1);
  const bool svegliato = esito > 0 && attesi[1].revents != 0;
  const bool byte = esito > 0 && attesi[0].revents != 0;
#endif
  if (esito < 0 && errno != EINTR) {
    throw Guasto(Guasto::Cosa::terminale);
  }
  if (svegliato) {
    std::array<char, 64> scarto{};
    while (read(sveglia[0], scarto.data(), scarto.size()) > 0) {
    }
    return -1;
  }
  return esito < 0 ? -1 : (byte ? 1 : 0);
}

// Appends what the terminal holds; false when a signal came first.
bool leggiByte(std::string& byte) {
  // Not cleared: read() fills what is used, and each key wait reads anew.
  std::array<char, 4096> blocco;  // NOLINT(cppcoreguidelines-pro-type-member-init)
  const ssize_t n = read(fdTerminale, blocco.data(), blocco.size());
  if (n > 0) {
    byte.append(blocco.data(), static_cast<std::size_t>(n));
    return true;
  }
  // The terminal's own descriptor never waits: a stop that came between
  // the wait and the read finds the program here, not in a read that the
  // shell's settings would hold until Enter.
  if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) {
    return false;
  }
  throw Guasto(Guasto::Cosa::terminale);  // end of file or an error: the terminal hung up
}

// Takes the terminal when it is not the program's, once in the
// foreground, and gathers what is to be drawn again; true when something
// new happened since the last look.
bool prendiSeServe() {
  // Held and nothing new: the program has been in the foreground since it
  // took the terminal. A signal coming after this look wakes the wait.
  if (preso != 0 && ripresa == 0 && ridimensionata == 0) {
    return false;
  }
  attendiPrimoPiano();
  const SegnaliTrattenuti trattenuti;
  const bool nuovo = ripresa != 0 || ridimensionata != 0;
  if (ripresa != 0) {
    accaduto |= {.ripreso = true, .usato = ripresa == 2};
    ripresa = 0;
  }
  if (ridimensionata != 0) {
    accaduto.ridimensionato = true;
    ridimensionata = 0;
  }
  if (preso == 0) {
    if (tcgetattr(fdTerminale, &trovate) != 0 || !modoProprio()) {
      throw Guasto(Guasto::Cosa::terminale);
    }
  }
  return nuovo;
}

Accaduto prendi() {
  static_cast<void>(prendiSeServe());
  return std::exchange(accaduto, {});
}

void rilascia() noexcept {
  const SegnaliTrattenuti trattenuti;
  rimetti();
}

Lettura leggiTastiera(Arrivo& arrivo, Orologio::time_point entro) {
  for (;;) {
    if (prendiSeServe()) {
      return Lettura::svegliato;
    }
    const int pronto = attendi(fdTerminale, false, entro);
    if (pronto == 0) {
      return Lettura::scaduto;
    }
    if (pronto > 0 && leggiByte(arrivo.byte)) {
      return Lettura::letto;
    }
    // A signal: what it did is looked at first.
  }
}

// Writes on the terminal from the program's flow (`fd` is the terminal's
// own descriptor, or standard output made one): in pieces, as the
// terminal takes them, waiting for room together with the wake-up. After a
// stop (the terminal given back, or the program continued since the last
// look) what is left is dropped, so that nothing reaches the shell's
// screen: the screen is drawn again whole once the program holds the
// terminal again. False when the terminal refuses it.
bool scriviFinchePreso(int fd, std::string_view byte) {
  while (!byte.empty()) {
    ssize_t n = 0;
    int errore = 0;
    {
      // The look and the write one step for the signals: a Ctrl-Z that
      // came between them would leave the write to be made once `bg`
      // continues the program, over the shell's screen.
      const SegnaliTrattenuti trattenuti;
      if (preso == 0 || ripresa != 0) {
        accaduto.usato = true;
        return true;
      }
      n = write(fd, byte.data(), byte.size());
      errore = errno;
    }
    if (n > 0) {
      byte.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && (errore == EAGAIN || errore == EWOULDBLOCK)) {
      static_cast<void>(attendi(fd, true, kSenzaLimite));  // room, or a signal: look again
    } else if (n == 0 || errore != EINTR) {
      return false;
    }
  }
  return true;
}

void scriviTerminale(std::string_view byte) {
  if (!scriviFinchePreso(fdTerminale, byte)) {
    throw Guasto(Guasto::Cosa::terminale);
  }
}

// Standard output that is the terminal is written as the layer's own
// output is; elsewhere (a file, a pipe) as it comes.
bool uscitaSulTerminale = false;
bool scriviUscita(std::string_view byte) {
  return uscitaSulTerminale ? scriviFinchePreso(STDOUT_FILENO, byte)
                            : scriviTutto(STDOUT_FILENO, byte);
}

std::size_t leggiIngresso(char* dove, std::size_t quanti) {
  for (;;) {
    const ssize_t n = read(STDIN_FILENO, dove, quanti);
    if (n >= 0) {
      return static_cast<std::size_t>(n);
    }
    if (errno != EINTR) {
      return 0;
    }
  }
}

std::size_t colonne() {
  winsize finestra{};
  return ioctl(fdTerminale, TIOCGWINSZ, &finestra) == 0 ? finestra.ws_col : 0;
}

std::size_t righe() {
  winsize finestra{};
  return ioctl(fdTerminale, TIOCGWINSZ, &finestra) == 0 ? finestra.ws_row : 0;
}

// Only the controlling terminal reports a foreground process group to us.
bool ilTerminale(int fd) { return isatty(fd) != 0 && tcgetpgrp(fd) != -1; }

// What a failed start leaves open is closed again.
void chiudiTutto() noexcept {
  for (int* fd : {&fdTerminale, sveglia.data(), std::next(sveglia.data())}) {
    if (*fd >= 0) {
      close(*fd);
      *fd = -1;
    }
  }
}

}  // namespace

std::optional<Piattaforma> apri() {
  // 0, 1 and 2 open before any other file, so that the terminal opened here
  // is never taken for one of them: a closed one reads as empty and refuses
  // writes.
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) == -1 && errno == EBADF && open("/dev/null", O_RDONLY) != fd) {
      throw Guasto(Guasto::Cosa::avvio);
    }
  }
  // A description of the terminal of the program's own, which never waits
  // (the shell's, which standard input and output may share, are left as
  // they are).
  fdTerminale = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (fdTerminale < 0) {
    return std::nullopt;
  }
  termios prova{};
  if (tcgetattr(fdTerminale, &prova) != 0 || pipe(sveglia.data()) != 0) {
    chiudiTutto();
    throw Guasto(Guasto::Cosa::avvio);
  }
  for (const int fd : sveglia) {
    fcntl(fd, F_SETFD, FD_CLOEXEC);
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  }
  // Standard output that is the terminal becomes the program's own
  // description of it, so that it never waits either: no flag is set on
  // the one it shares with the shell.
  uscitaSulTerminale = ilTerminale(STDOUT_FILENO);
  if (uscitaSulTerminale && dup2(fdTerminale, STDOUT_FILENO) < 0) {
    chiudiTutto();
    throw Guasto(Guasto::Cosa::avvio);
  }
  {
    const SegnaliTrattenuti trattenuti;
    for (const int segnale : kTerminano) {
      installaSeNonIgnorato(segnale, allaFine);
    }
#ifdef SIGRTMIN
    for (int segnale = SIGRTMIN; segnale <= SIGRTMAX; ++segnale) {
      installaSeNonIgnorato(segnale, allaFine);
    }
#endif
    installaSeNonIgnorato(SIGTSTP, allaSospensione);
    static_cast<void>(installa(SIGCONT, allaRipresa));
    static_cast<void>(installa(SIGWINCH, allaRidimensione));
  }
  // A pipe without reader is a write that failed, reported like any other.
  static_cast<void>(std::signal(SIGPIPE, SIG_IGN));
  return Piattaforma{
      .leggiTastiera = leggiTastiera,
      .adesso = Orologio::now,
      .prendi = prendi,
      .rilascia = rilascia,
      .scriviTerminale = scriviTerminale,
      .scriviUscita = scriviUscita,
      .leggiIngresso = leggiIngresso,
      .colonne = colonne,
      .righe = righe,
      .tieniGrafemi = tieniGrafemi,
      .domande = Domande::tutte,
      .ingressoDalTerminale = ilTerminale(STDIN_FILENO),
      .uscitaSulTerminale = uscitaSulTerminale,
  };
}

}  // namespace terminale::piattaforma
