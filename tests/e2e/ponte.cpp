// The relay that xterm runs for the end-to-end tests:
//
//   ponte CARTELLA PROGRAMMA [ARGOMENTO ...]
//
// runs PROGRAMMA on a pseudo-terminal of its own, sized as xterm's and kept
// so on SIGWINCH, and passes bytes both ways: xterm's input (the replies
// to what the program asks) to the program, the program's output to xterm
// and to CARTELLA/uscita. The test drives it through two FIFOs in
// CARTELLA: bytes written to `tasti` are typed, as if from the keyboard,
// with no X keyboard mapping on the way; each line written to `comandi` is
// a command:
//
//   stampa          xterm prints its screen (ESC [ i, media copy)
//   finestra C R    xterm makes its window C columns by R rows
//   fine            the program is ended, then the relay, then xterm
//
// Both sequences reach xterm only where the program's output stands
// between two of its own sequences and letters, never inside one. The
// window's size as the program has it is kept in CARTELLA/finestra
// ("C R\n") and, once the program has ended, its status as a shell's $?
// has it in CARTELLA/esito ("N\n"). The relay reads no environment
// variable.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

int segnali[2] = {-1, -1};

extern "C" void annota(int segnale) {
  const int errore = errno;
  const char c = static_cast<char>(segnale);
  if (write(segnali[1], &c, 1) < 0) {
    // The pipe is full: the signals in it will be seen all the same.
  }
  errno = errore;
}

// Where the program's output stands: between sequences and letters
// (Terra), or inside an escape sequence, a control string or a UTF-8
// letter, as xterm's parser sees it.
class Sequenze {
 public:
  void passa(unsigned char c) {
    if (c == 0x18 || c == 0x1a) {  // CAN and SUB cancel any sequence
      stato = Stato::Terra;
    } else if (stato == Stato::Stringa) {
      // A control string ends at BEL or at ESC \ (ST).
      stato = c == 0x07 ? Stato::Terra : c == 0x1b ? Stato::EscInStringa : Stato::Stringa;
    } else if (stato == Stato::EscInStringa && c == '\\') {
      stato = Stato::Terra;
    } else if (c == 0x1b) {
      stato = Stato::Esc;
    } else if (c < 0x20 && stato != Stato::Lettera) {
      // A control byte is carried out where it stands: the sequence goes on.
    } else if (stato == Stato::Esc || stato == Stato::EscInStringa) {
      stato = c == '['                                                   ? Stato::Csi
              : c == ']' || c == 'P' || c == 'X' || c == '^' || c == '_' ? Stato::Stringa
              : c <= 0x2f                                                ? Stato::Intermedio
                                                                         : Stato::Terra;
    } else if (stato == Stato::Intermedio) {
      stato = c <= 0x2f ? Stato::Intermedio : Stato::Terra;
    } else if (stato == Stato::Csi) {
      stato = c >= 0x40 && c <= 0x7e ? Stato::Terra : Stato::Csi;
    } else if (stato == Stato::Lettera && c >= 0x80 && c <= 0xbf) {
      stato = --seguito == 0 ? Stato::Terra : Stato::Lettera;
    } else if (c >= 0xc2 && c <= 0xf4) {
      seguito = c >= 0xf0 ? 3 : c >= 0xe0 ? 2 : 1;
      stato = Stato::Lettera;
    } else {
      stato = Stato::Terra;  // a letter ended short is no letter
    }
  }
  [[nodiscard]] bool traDue() const { return stato == Stato::Terra; }

 private:
  enum class Stato { Terra, Lettera, Esc, Intermedio, Csi, Stringa, EscInStringa };
  Stato stato = Stato::Terra;
  int seguito = 0;
};

// Writes all of `byte` to `fd`, waiting as long as it takes; false when
// `fd` is gone.
bool scriviTutto(int fd, std::string_view byte) {
  while (!byte.empty()) {
    const ssize_t n = write(fd, byte.data(), byte.size());
    if (n > 0) {
      byte.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EAGAIN) {
      pollfd richiesta{fd, POLLOUT, 0};
      poll(&richiesta, 1, -1);
    } else if (n < 0 && errno != EINTR) {
      return false;
    }
  }
  return true;
}

// Writes `testo` to `percorso` whole: a reader sees the old file or the new.
void scriviFile(const std::string& percorso, const std::string& testo) {
  const std::string provvisorio = percorso + ".nuovo";
  const int fd = open(provvisorio.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd >= 0) {
    const bool scritto = scriviTutto(fd, testo);
    close(fd);
    if (scritto) {
      std::rename(provvisorio.c_str(), percorso.c_str());
    }
  }
}

class Ponte {
 public:
  Ponte(std::string cartella_, char** argv) : cartella(std::move(cartella_)) {
    tasti = open((cartella + "/tasti").c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    comandi = open((cartella + "/comandi").c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    registro =
        open((cartella + "/uscita").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (tasti < 0 || comandi < 0 || registro < 0) {
      fallisci("FIFO o registro in " + cartella);
    }
    // xterm's side as a wire: its keys and replies reach the program as
    // they come, the program's bytes reach xterm as written.
    termios grezzo{};
    if (tcgetattr(STDIN_FILENO, &grezzo) == 0) {
      cfmakeraw(&grezzo);
      tcsetattr(STDIN_FILENO, TCSANOW, &grezzo);
    }
    master = posix_openpt(O_RDWR | O_NOCTTY);
    const char* nome =
        master >= 0 && grantpt(master) == 0 && unlockpt(master) == 0 ? ptsname(master) : nullptr;
    if (nome == nullptr) {
      fallisci("pseudo-terminale");
    }
    const std::string nomeLato = nome;
    // Kept open, so that the master never reads as closed, before the
    // program has opened its side or after: SIGCHLD tells its end.
    lato = open(nomeLato.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (lato < 0) {
      fallisci(nomeLato);
    }
    fcntl(master, F_SETFD, FD_CLOEXEC);
    copiaFinestra();
    programma = fork();
    if (programma == 0) {
      const int terminale = setsid() < 0 ? -1 : open(nomeLato.c_str(), O_RDWR);
      if (terminale < 0 || ioctl(terminale, TIOCSCTTY, 0) != 0 ||
          dup2(terminale, STDIN_FILENO) < 0 || dup2(terminale, STDOUT_FILENO) < 0 ||
          dup2(terminale, STDERR_FILENO) < 0) {
        _exit(125);
      }
      if (terminale > STDERR_FILENO) {
        close(terminale);
      }
      for (const int segnale : {SIGWINCH, SIGCHLD, SIGHUP, SIGTERM, SIGPIPE}) {
        signal(segnale, SIG_DFL);
      }
      execvp(argv[0], argv);
      _exit(127);
    }
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
  }

  // Until told to end, or until xterm goes.
  void gira() {
    for (;;) {
      std::vector<pollfd> attese = {
          {STDIN_FILENO, POLLIN, 0},
          {segnali[0], POLLIN, 0},
          {tasti, POLLIN, 0},
          {comandi, POLLIN, 0},
          {master, static_cast<short>(verso.empty() ? POLLIN : POLLIN | POLLOUT), 0}};
      if (master < 0) {
        attese.pop_back();
      }
      if (poll(attese.data(), static_cast<nfds_t>(attese.size()), -1) < 0) {
        if (errno == EINTR) {
          continue;
        }
        return;
      }
      if (attese[1].revents != 0 && !segnale()) {
        return;
      }
      if (master >= 0 && attese[4].revents != 0) {
        dalProgramma();
      }
      if (attese[0].revents != 0 && !daXterm()) {
        return;
      }
      if (attese[2].revents != 0) {
        leggi(tasti, verso);
      }
      if (attese[3].revents != 0 && !comando()) {
        return;
      }
      alProgramma();
    }
  }

  // The program ended at once, if it still runs, and waited for.
  ~Ponte() {
    if (programma > 0 && !finito) {
      kill(programma, SIGKILL);
      while (waitpid(programma, nullptr, 0) < 0 && errno == EINTR) {
      }
    }
  }
  Ponte(const Ponte&) = delete;
  Ponte& operator=(const Ponte&) = delete;

 private:
  [[noreturn]] static void fallisci(const std::string& cosa) {
    std::fprintf(stderr, "ponte: %s: %s\n", cosa.c_str(), std::strerror(errno));
    std::exit(125);
  }

  static void leggi(int fd, std::string& dove) {
    char blocco[4096];
    ssize_t n = 0;
    while ((n = read(fd, blocco, sizeof blocco)) > 0) {
      dove.append(blocco, static_cast<std::size_t>(n));
    }
  }

  void copiaFinestra() {
    winsize finestra{};
    if (ioctl(STDIN_FILENO, TIOCGWINSZ, &finestra) == 0 && master >= 0) {
      ioctl(master, TIOCSWINSZ, &finestra);  // the kernel tells the program
      scriviFile(cartella + "/finestra",
                 std::to_string(finestra.ws_col) + " " + std::to_string(finestra.ws_row) + "\n");
    }
  }

  bool segnale() {
    char visti[64];
    const ssize_t n = read(segnali[0], visti, sizeof visti);
    for (ssize_t i = 0; i < n; ++i) {
      if (visti[i] == SIGWINCH) {
        copiaFinestra();
      } else if (visti[i] == SIGCHLD) {
        fineDelProgramma();
      } else if (visti[i] == SIGHUP || visti[i] == SIGTERM) {
        return false;
      }
    }
    return true;
  }

  // The program's output to the record and to xterm, with what waits for
  // xterm put where the output stands between two sequences.
  void dalProgramma() {
    std::string letto;
    leggi(master, letto);
    if (!letto.empty()) {
      scriviTutto(registro, letto);
      std::size_t da = 0;
      for (std::size_t i = 0; i < letto.size(); ++i) {
        sequenze.passa(static_cast<unsigned char>(letto[i]));
        if (!inAttesa.empty() && sequenze.traDue()) {
          scriviTutto(STDOUT_FILENO, std::string_view(letto).substr(da, i + 1 - da));
          da = i + 1;
          aXterm();
        }
      }
      scriviTutto(STDOUT_FILENO, std::string_view(letto).substr(da));
    }
  }

  // Once the program has ended: the last of its output, then its status.
  void fineDelProgramma() {
    int stato = 0;
    if (finito || waitpid(programma, &stato, WNOHANG) != programma) {
      return;
    }
    finito = true;
    dalProgramma();  // a read on the master takes in what is still on its way
    close(master);
    close(lato);
    master = -1;
    const int esito = WIFEXITED(stato) ? WEXITSTATUS(stato) : 128 + WTERMSIG(stato);
    scriviFile(cartella + "/esito", std::to_string(esito) + "\n");
    // Nothing more comes to end a sequence left open.
    aXterm();
  }

  bool daXterm() {
    char blocco[4096];
    const ssize_t n = read(STDIN_FILENO, blocco, sizeof blocco);
    if (n <= 0) {
      return n < 0 && errno == EINTR;
    }
    verso.append(blocco, static_cast<std::size_t>(n));
    return true;
  }

  void alProgramma() {
    if (master < 0) {
      verso.clear();
      return;
    }
    while (!verso.empty()) {
      const ssize_t n = write(master, verso.data(), verso.size());
      if (n <= 0) {
        return;  // the program reads it later: poll says when
      }
      verso.erase(0, static_cast<std::size_t>(n));
    }
  }

  void aXterm() {
    scriviTutto(STDOUT_FILENO, inAttesa);
    inAttesa.clear();
  }

  bool comando() {
    leggi(comandi, righe);
    for (std::size_t fine = righe.find('\n'); fine != std::string::npos; fine = righe.find('\n')) {
      const std::string riga = righe.substr(0, fine);
      righe.erase(0, fine + 1);
      unsigned colonne = 0;
      unsigned altezza = 0;
      if (riga == "stampa") {
        inAttesa += "\x1b[i";
      } else if (std::sscanf(riga.c_str(), "finestra %u %u", &colonne, &altezza) == 2) {
        inAttesa += "\x1b[8;" + std::to_string(altezza) + ";" + std::to_string(colonne) + "t";
      } else if (riga == "fine") {
        return false;
      }
    }
    if (!inAttesa.empty() && (sequenze.traDue() || finito)) {
      aXterm();
    }
    return true;
  }

  std::string cartella;
  int tasti = -1;
  int comandi = -1;
  int registro = -1;
  int master = -1;
  int lato = -1;
  pid_t programma = -1;
  bool finito = false;
  Sequenze sequenze;
  std::string verso;     // for the program, not yet taken
  std::string righe;     // of commands, the last maybe not yet whole
  std::string inAttesa;  // for xterm, until the output stands between sequences
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "uso: ponte CARTELLA PROGRAMMA [ARGOMENTO ...]\n");
    return 2;
  }
  // Its own failures in the folder, where the harness reads them.
  const int errori = open((std::string(argv[1]) + "/ponte.log").c_str(),
                          O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (errori >= 0) {
    dup2(errori, STDERR_FILENO);
    close(errori);
  }
  if (pipe(segnali) != 0) {
    return 125;
  }
  for (const int fd : segnali) {
    fcntl(fd, F_SETFD, FD_CLOEXEC);
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  }
  struct sigaction azione {};
  azione.sa_handler = annota;
  sigemptyset(&azione.sa_mask);
  for (const int segnale : {SIGWINCH, SIGCHLD, SIGHUP, SIGTERM}) {
    sigaction(segnale, &azione, nullptr);
  }
  signal(SIGPIPE, SIG_IGN);
  Ponte ponte(argv[1], argv + 2);
  ponte.gira();
  return 0;
}
