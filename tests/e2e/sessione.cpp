// Pseudo-terminal sessions for the end-to-end tests.

#include "sessione.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "schermo.h"

namespace {

[[noreturn]] void esegui(const std::vector<std::string>& parole) {
  std::vector<char*> argv;
  for (const auto& parola : parole) {
    argv.push_back(const_cast<char*>(parola.c_str()));
  }
  argv.push_back(nullptr);
  execvp(argv[0], argv.data());
  _exit(127);
}

void predefinito(int segnale) { signal(segnale, SIG_DFL); }

// A job-control shell in miniature: runs the program as the terminal's
// foreground job, takes the terminal back when the job stops, tells the
// test, and on its word gives the terminal back and continues the job.
// Ends with the job's status (128 + signal when a signal ended it).
[[noreturn]] void guscio(const std::vector<std::string>& parole, int comandi, int notizie) {
  signal(SIGTTOU, SIG_IGN);
  signal(SIGTTIN, SIG_IGN);
  signal(SIGTSTP, SIG_IGN);
  const pid_t lavoro = fork();
  if (lavoro == 0) {
    setpgid(0, 0);
    tcsetpgrp(STDIN_FILENO, getpid());
    predefinito(SIGTTOU);
    predefinito(SIGTTIN);
    predefinito(SIGTSTP);
    esegui(parole);
  }
  setpgid(lavoro, lavoro);
  tcsetpgrp(STDIN_FILENO, lavoro);
  for (;;) {
    int stato = 0;
    if (waitpid(lavoro, &stato, WUNTRACED) < 0) {
      _exit(126);
    }
    if (WIFSTOPPED(stato)) {
      tcsetpgrp(STDIN_FILENO, getpgrp());
      char c = 'S';
      static_cast<void>(write(notizie, &c, 1));
      static_cast<void>(read(comandi, &c, 1));
      tcsetpgrp(STDIN_FILENO, lavoro);
      kill(-lavoro, SIGCONT);
      continue;
    }
    _exit(WIFEXITED(stato) ? WEXITSTATUS(stato) : 128 + WTERMSIG(stato));
  }
}

using Orologio = std::chrono::steady_clock;

}  // namespace

Sessione::Sessione() : Sessione(Opzioni{}) {}

Sessione::Sessione(Opzioni opzioni_) : opzioni(std::move(opzioni_)) {
  int slave = -1;
  winsize finestra{};
  finestra.ws_col = 80;
  finestra.ws_row = 24;
  if (openpty(&master, &slave, nullptr, nullptr, &finestra) != 0) {
    throw std::runtime_error("openpty");
  }
  tcgetattr(slave, &iniziali);
  int versoGuscio[2] = {-1, -1};
  int dalGuscio[2] = {-1, -1};
  if (opzioni.comeLavoro &&
      (pipe2(versoGuscio, O_CLOEXEC) != 0 || pipe2(dalGuscio, O_CLOEXEC) != 0)) {
    throw std::runtime_error("pipe");
  }
  std::vector<std::string> parole = opzioni.prefisso;
  parole.push_back(opzioni.programma);

  pid = fork();
  if (pid == 0) {
    close(master);
    if (login_tty(slave) != 0) {
      _exit(125);
    }
    if (!opzioni.ingresso.empty()) {
      const int file = open(opzioni.ingresso.c_str(), O_RDONLY);
      if (file < 0 || dup2(file, STDIN_FILENO) < 0) {
        _exit(125);
      }
      close(file);
    }
    if (opzioni.ignoraHangup) {
      signal(SIGHUP, SIG_IGN);
    }
    const rlimit senzaCore{0, 0};
    setrlimit(RLIMIT_CORE, &senzaCore);
    if (opzioni.comeLavoro) {
      guscio(parole, versoGuscio[0], dalGuscio[1]);
    }
    esegui(parole);
  }
  close(slave);
  if (opzioni.comeLavoro) {
    close(versoGuscio[0]);
    close(dalGuscio[1]);
    comandi = versoGuscio[1];
    notizie = dalGuscio[0];
  }
  fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
}

Sessione::~Sessione() {
  if (!finito && pid > 0) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  for (const int fd : {master, comandi, notizie}) {
    if (fd >= 0) {
      close(fd);
    }
  }
}

bool Sessione::leggiDisponibile(int attesaMs) {
  if (master < 0) {
    return false;
  }
  pollfd richiesta{master, POLLIN, 0};
  if (poll(&richiesta, 1, attesaMs) <= 0) {
    return false;
  }
  char blocco[4096];
  bool letto = false;
  for (;;) {
    const ssize_t n = read(master, blocco, sizeof blocco);
    if (n <= 0) {
      return letto;
    }
    dati.append(blocco, static_cast<std::size_t>(n));
    letto = true;
  }
}

void Sessione::attendiCondizione(const char* cosa, const std::function<bool()>& condizione) {
  const auto limite = Orologio::now() + std::chrono::milliseconds(opzioni.attesaMassimaMs);
  while (!condizione()) {
    if (Orologio::now() > limite) {
      throw std::runtime_error(std::string("tempo scaduto aspettando ") + cosa + "; schermo:\n" +
                               schermo());
    }
    leggiDisponibile(5);
  }
}

bool Sessione::attendeTasto() const {
  termios attuali{};
  return master >= 0 && tcgetattr(master, &attuali) == 0 && (attuali.c_lflag & ICANON) == 0;
}

termios Sessione::impostazioni() const {
  termios attuali{};
  if (tcgetattr(master, &attuali) != 0) {
    throw std::runtime_error("tcgetattr");
  }
  return attuali;
}

void Sessione::attendiAttesaTasto() {
  attendiCondizione("l'attesa di un tasto", [this] {
    leggiDisponibile(0);
    return dati.size() > uscitaAlTasto && attendeTasto();
  });
}

void Sessione::premi(std::string_view byte) {
  attendiAttesaTasto();
  leggiDisponibile(0);
  uscitaAlTasto = dati.size();
  digita(byte);
}

std::string Sessione::dopoLUltimoTasto() { return uscita().substr(uscitaAlTasto); }

void Sessione::premiQuandoAttende(std::string_view byte) {
  attendiCondizione("l'attesa di un tasto", [this] { return attendeTasto(); });
  leggiDisponibile(0);
  uscitaAlTasto = dati.size();
  digita(byte);
}

void Sessione::digita(std::string_view testo) {
  while (!testo.empty()) {
    const ssize_t n = write(master, testo.data(), testo.size());
    if (n > 0) {
      testo.remove_prefix(static_cast<std::size_t>(n));
    } else if (errno == EAGAIN || errno == EINTR) {
      pollfd richiesta{master, POLLOUT, 0};
      poll(&richiesta, 1, 10);
    } else {
      throw std::runtime_error("write sul terminale");
    }
  }
}

void Sessione::attendi(std::string_view stampato) {
  const std::string testo = comeSulTerminale(stampato);
  std::size_t posizione = std::string::npos;
  attendiCondizione(testo.c_str(), [&] {
    posizione = dati.find(testo, trovatoFino);
    return posizione != std::string::npos;
  });
  trovatoFino = posizione + testo.size();
}

const std::string& Sessione::uscita() {
  while (leggiDisponibile(0)) {
  }
  return dati;
}

std::string Sessione::schermo() {
  Schermo schermo;
  schermo.scrivi(uscita());
  return schermo.testo();
}

void Sessione::attendiSospensione() {
  pollfd richiesta{notizie, POLLIN, 0};
  attendiCondizione("la sospensione", [&] { return poll(&richiesta, 1, 0) > 0; });
  char c = 0;
  if (read(notizie, &c, 1) != 1 || c != 'S') {
    throw std::runtime_error("il guscio non ha visto la sospensione");
  }
}

void Sessione::riprendi() {
  const char c = 'C';
  if (write(comandi, &c, 1) != 1) {
    throw std::runtime_error("il guscio non risponde");
  }
}

void Sessione::segnala(int segnale) { kill(pid, segnale); }

void Sessione::chiudiTerminale() {
  close(master);
  master = -1;
}

int Sessione::attendiFine() {
  attendiCondizione("la fine del programma", [this] {
    if (waitpid(pid, &stato, WNOHANG) == pid) {
      finito = true;
    }
    return finito;
  });
  uscita();
  return stato;
}

FileTemporaneo::FileTemporaneo() {
  char modello[] = "/tmp/personale-provaXXXXXX";
  const int fd = mkstemp(modello);
  if (fd < 0) {
    throw std::runtime_error("mkstemp");
  }
  close(fd);
  percorso = modello;
}

FileTemporaneo::~FileTemporaneo() { std::remove(percorso.c_str()); }

void FileTemporaneo::scrivi(const std::string& testo) const { std::ofstream(percorso) << testo; }

std::vector<std::string> FileTemporaneo::righe() const {
  std::vector<std::string> tutte;
  std::ifstream file(percorso);
  for (std::string riga; std::getline(file, riga);) {
    tutte.push_back(riga);
  }
  return tutte;
}

std::string comeSulTerminale(std::string_view stampato) {
  std::string risultato;
  for (const char c : stampato) {
    if (c == '\n') {
      risultato += '\r';
    }
    risultato += c;
  }
  return risultato;
}

bool stesseImpostazioni(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 &&
         cfgetispeed(&a) == cfgetispeed(&b) && cfgetospeed(&a) == cfgetospeed(&b);
}
