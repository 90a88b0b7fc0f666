// Pseudo-terminal sessions for the end-to-end tests.

#include "sessione.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#if !defined(__APPLE__)
#include <dirent.h>
#endif
#if defined(__APPLE__)
#include <sys/sysctl.h>
#endif

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

#include "schermo.h"

namespace {

// Runs the program; if it cannot be started, tells the parent why through
// `errori` (closed on exec, so the parent sees end of file on success).
[[noreturn]] void esegui(const std::vector<std::string>& parole, int errori) {
  std::vector<char*> argv;
  for (const auto& parola : parole) {
    argv.push_back(const_cast<char*>(parola.c_str()));
  }
  argv.push_back(nullptr);
  execvp(argv[0], argv.data());
  const int errore = errno;
  if (write(errori, &errore, sizeof errore) < 0) {
    _exit(126);
  }
  _exit(127);
}

// What esegui() told through `lettura`: the errno of a failed start, or 0
// once the program is running. Closes `lettura`.
int erroreDiAvvio(int lettura) {
  int errore = 0;
  ssize_t letti = 0;
  do {
    letti = read(lettura, &errore, sizeof errore);
  } while (letti < 0 && errno == EINTR);
  close(lettura);
  return letti > 0 ? errore : 0;
}

void predefinito(int segnale) { signal(segnale, SIG_DFL); }

// A job-control shell in miniature: runs the program as the terminal's
// foreground job, takes the terminal back when the job stops, tells the
// test, and on its word gives the terminal back and continues the job.
// Ends with the job's status (128 + signal when a signal ended it).
// Like a shell, it puts its own terminal settings back whenever the job
// stops, however it was stopped. On the test's word 'B' it continues the
// job in the background instead (bg), keeping the terminal. A job started in the background gets
// the terminal only when the test says so; meanwhile the shell keeps the terminal in the mode a
// line editor reading commands uses.
[[noreturn]] void guscio(const std::vector<std::string>& parole, int comandi, int notizie,
                         int errori, bool inSecondoPiano) {
  termios proprie{};
  tcgetattr(STDIN_FILENO, &proprie);
  signal(SIGTTOU, SIG_IGN);
  signal(SIGTTIN, SIG_IGN);
  signal(SIGTSTP, SIG_IGN);
  const pid_t lavoro = fork();
  if (lavoro == 0) {
    setpgid(0, 0);
    if (!inSecondoPiano) {
      tcsetpgrp(STDIN_FILENO, getpid());
    }
    predefinito(SIGTTOU);
    predefinito(SIGTTIN);
    predefinito(SIGTSTP);
    esegui(parole, errori);
  }
  close(errori);
  setpgid(lavoro, lavoro);
  if (inSecondoPiano) {
    termios perComandi = proprie;
    perComandi.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    tcsetattr(STDIN_FILENO, TCSADRAIN, &perComandi);
  } else {
    tcsetpgrp(STDIN_FILENO, lavoro);
  }
  for (;;) {
    int stato = 0;
    if (waitpid(lavoro, &stato, WUNTRACED) < 0) {
      _exit(126);
    }
    if (WIFSTOPPED(stato)) {
      tcsetpgrp(STDIN_FILENO, getpgrp());
      tcsetattr(STDIN_FILENO, TCSADRAIN, &proprie);
      char c = 'S';
      if (write(notizie, &c, 1) != 1 || read(comandi, &c, 1) != 1) {
        _exit(126);
      }
      if (c != 'B') {
        tcsetpgrp(STDIN_FILENO, lavoro);
      }
      kill(-lavoro, SIGCONT);
      continue;
    }
    _exit(WIFEXITED(stato) ? WEXITSTATUS(stato) : 128 + WTERMSIG(stato));
  }
}

using Orologio = std::chrono::steady_clock;

// True while every process of group `gruppo` sleeps (waits for something)
// rather than runs, and it has one. Under strace the program is strace's
// child in the same group, stopped ('t') while strace looks at each call,
// and strace itself sleeps most of the time.
bool dormeIlGruppo(pid_t gruppo) {
#if defined(__APPLE__)
  int nome[] = {CTL_KERN, KERN_PROC, KERN_PROC_PGRP, gruppo};
  std::size_t dimensione = 0;
  if (sysctl(nome, 4, nullptr, &dimensione, nullptr, 0) != 0 || dimensione == 0) {
    return false;
  }
  std::vector<kinfo_proc> processi(dimensione / sizeof(kinfo_proc) + 4);
  dimensione = processi.size() * sizeof(kinfo_proc);
  if (sysctl(nome, 4, processi.data(), &dimensione, nullptr, 0) != 0) {
    return false;
  }
  processi.resize(dimensione / sizeof(kinfo_proc));
  return !processi.empty() && std::all_of(processi.begin(), processi.end(), [](const auto& p) {
    return p.kp_proc.p_stat == SSLEEP || p.kp_proc.p_stat == SZOMB;
  });
#else
  std::unique_ptr<DIR, int (*)(DIR*)> cartella(opendir("/proc"), closedir);
  if (!cartella) {
    return false;
  }
  bool trovato = false;
  while (const dirent* voce = readdir(cartella.get())) {
    if (voce->d_name[0] < '1' || voce->d_name[0] > '9') {
      continue;
    }
    std::ifstream file(std::string("/proc/") + voce->d_name + "/stat");
    std::string riga;
    if (!std::getline(file, riga)) {
      continue;  // gone meanwhile
    }
    // "pid (name) S ppid pgrp ...": the name may hold spaces and parentheses.
    const std::size_t fine = riga.rfind(") ");
    char stato = 0;
    long padre = 0;
    long suoGruppo = 0;
    if (fine == std::string::npos ||
        std::sscanf(riga.c_str() + fine + 2, "%c %ld %ld", &stato, &padre, &suoGruppo) != 3 ||
        suoGruppo != gruppo || stato == 'Z' || stato == 'X') {
      continue;
    }
    if (stato != 'S') {
      return false;
    }
    trovato = true;
  }
  return trovato;
#endif
}

}  // namespace

Sessione::Sessione() : Sessione(Opzioni{}) {}

Sessione::Sessione(Opzioni opzioni_) : opzioni(std::move(opzioni_)) {
  // A pseudo-terminal of 80 by 24 through the POSIX calls alone, which every
  // system has (openpty's header and library differ from one to another).
  master = posix_openpt(O_RDWR | O_NOCTTY);
  const char* nomeLato =
      master >= 0 && grantpt(master) == 0 && unlockpt(master) == 0 ? ptsname(master) : nullptr;
  const std::string nome = nomeLato != nullptr ? nomeLato : "";
  // Kept to see how much typed input the program has not read yet.
  lato = nome.empty() ? -1 : open(nome.c_str(), O_RDWR | O_NOCTTY);
  if (lato < 0) {
    throw std::runtime_error("pseudo-terminale: " + std::string(std::strerror(errno)));
  }
  fcntl(master, F_SETFD, FD_CLOEXEC);
  fcntl(lato, F_SETFD, FD_CLOEXEC);
  winsize finestra{};
  finestra.ws_col = 80;
  finestra.ws_row = 24;
  ioctl(lato, TIOCSWINSZ, &finestra);
  tcgetattr(lato, &iniziali);
  int versoGuscio[2] = {-1, -1};
  int dalGuscio[2] = {-1, -1};
  if (opzioni.comeLavoro && (tuboSenzaEredi(versoGuscio) != 0 || tuboSenzaEredi(dalGuscio) != 0)) {
    throw std::runtime_error("pipe");
  }
  std::vector<std::string> parole = opzioni.prefisso;
  parole.push_back(opzioni.programma);
  parole.insert(parole.end(), opzioni.argomenti.begin(), opzioni.argomenti.end());
  int avvio[2] = {-1, -1};
  if (tuboSenzaEredi(avvio) != 0) {
    throw std::runtime_error("pipe");
  }

  pid = fork();
  if (pid == 0) {
    close(master);
    close(avvio[0]);
    // A session of its own, with this terminal as its controlling one, or
    // with none.
    const int terminale = setsid() < 0             ? -1
                          : opzioni.senzaTerminale ? open("/dev/null", O_RDWR)
                                                   : open(nome.c_str(), O_RDWR);
    if (terminale < 0 || (!opzioni.senzaTerminale && ioctl(terminale, TIOCSCTTY, 0) != 0) ||
        dup2(terminale, STDIN_FILENO) < 0 || dup2(terminale, STDOUT_FILENO) < 0 ||
        dup2(terminale, STDERR_FILENO) < 0) {
      _exit(125);
    }
    if (terminale > STDERR_FILENO) {
      close(terminale);
    }
    if (opzioni.erroriNellaPipe >= 0) {
      dup2(opzioni.erroriNellaPipe, STDERR_FILENO);
    }
    if (!opzioni.ingresso.empty()) {
      const int file = open(opzioni.ingresso.c_str(), O_RDONLY);
      if (file < 0 || dup2(file, STDIN_FILENO) < 0) {
        _exit(125);
      }
      close(file);
    }
    if (opzioni.ingressoDallaPipe >= 0) {
      dup2(opzioni.ingressoDallaPipe, STDIN_FILENO);
    }
    if (!opzioni.uscita.empty()) {
      const int file = open(opzioni.uscita.c_str(), O_WRONLY);
      if (file < 0 || dup2(file, STDOUT_FILENO) < 0) {
        _exit(125);
      }
      close(file);
    }
    if (opzioni.uscitaNellaPipe >= 0) {
      dup2(opzioni.uscitaNellaPipe, STDOUT_FILENO);
    }
    if (opzioni.senzaUscita) {
      close(STDOUT_FILENO);
    }
    if (opzioni.senzaIngresso) {
      close(STDIN_FILENO);
    }
    if (opzioni.senzaErrori) {
      close(STDERR_FILENO);
    }
    if (opzioni.descrittoriEreditati > 0) {
      rlimit aperti{};
      getrlimit(RLIMIT_NOFILE, &aperti);
      aperti.rlim_cur = aperti.rlim_max;
      setrlimit(RLIMIT_NOFILE, &aperti);
      // The start pipe past them, so that its closing at exec leaves no
      // low number free; then every number below taken.
      const int lontano = fcntl(avvio[1], F_DUPFD_CLOEXEC, opzioni.descrittoriEreditati + 1);
      const int nulla = open("/dev/null", O_RDONLY);
      if (lontano < 0 || nulla < 0) {
        _exit(125);
      }
      close(avvio[1]);
      avvio[1] = lontano;
      // Those closed on exec too: none below may be free in the program.
      for (int fd = 3; fd <= opzioni.descrittoriEreditati; ++fd) {
        if (fd != nulla && dup2(nulla, fd) < 0) {
          _exit(125);
        }
      }
    }
    if (opzioni.descrittoriMassimi > 0) {
      // Only 0, 1 and 2 are left open (whatever the test runner passed on),
      // and the start pipe, far above the limit, which binds only new ones.
      const int lontano = fcntl(avvio[1], F_DUPFD_CLOEXEC, 1000);
      if (lontano < 0) {
        _exit(125);
      }
      for (int fd = 3; fd < lontano; ++fd) {
        close(fd);
      }
      avvio[1] = lontano;
      const rlimit aperti{static_cast<rlim_t>(opzioni.descrittoriMassimi),
                          static_cast<rlim_t>(opzioni.descrittoriMassimi)};
      setrlimit(RLIMIT_NOFILE, &aperti);
    }
    if (opzioni.limiteMemoria > 0) {
      const rlimit limite{opzioni.limiteMemoria, opzioni.limiteMemoria};
      setrlimit(RLIMIT_AS, &limite);
    }
    if (opzioni.ignoraHangup) {
      signal(SIGHUP, SIG_IGN);
    }
    for (const int segnale : opzioni.ignorati) {
      signal(segnale, SIG_IGN);
    }
    sigset_t bloccati{};
    sigemptyset(&bloccati);
    for (const int segnale : opzioni.bloccati) {
      sigaddset(&bloccati, segnale);
    }
    sigprocmask(SIG_BLOCK, &bloccati, nullptr);
    const rlimit senzaCore{0, 0};
    setrlimit(RLIMIT_CORE, &senzaCore);
    if (opzioni.comeLavoro) {
      guscio(parole, versoGuscio[0], dalGuscio[1], avvio[1], opzioni.inSecondoPiano);
    }
    esegui(parole, avvio[1]);
  }
  close(avvio[1]);
  const int errore = erroreDiAvvio(avvio[0]);
  if (errore != 0) {
    waitpid(pid, nullptr, 0);
    finito = true;
    throw std::runtime_error("impossibile avviare " + parole.front() + ": " +
                             std::strerror(errore));
  }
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
  for (const int fd : {master, lato, comandi, notizie}) {
    if (fd >= 0) {
      close(fd);
    }
  }
}

bool Sessione::leggiDisponibile(int attesaMs) {
  if (master < 0) {
    return false;
  }
  // poll() sees only what has reached the master; a read() also waits for
  // output the kernel is still passing along, so without a wait read at once.
  pollfd richiesta{master, POLLIN, 0};
  if (attesaMs > 0 && poll(&richiesta, 1, attesaMs) <= 0) {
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

bool Sessione::controllaFine() {
  if (!finito && waitpid(pid, &stato, WNOHANG) == pid) {
    finito = true;
  }
  return finito;
}

void Sessione::attendiCondizione(const char* cosa, const std::function<bool()>& condizione) {
  const auto limite = Orologio::now() + std::chrono::milliseconds(opzioni.attesaMassimaMs);
  while (!condizione()) {
    // A program that has ended will show nothing more: say so at once.
    if (finito || controllaFine()) {
      uscita();
      if (condizione()) {
        return;
      }
      throw std::runtime_error(std::string("il programma e' finito (stato ") +
                               std::to_string(stato) + ") aspettando " + cosa + "; schermo:\n" +
                               schermo());
    }
    if (Orologio::now() > limite) {
      throw std::runtime_error(std::string("tempo scaduto aspettando ") + cosa + "; schermo:\n" +
                               schermo());
    }
    leggiDisponibile(5);
  }
}

std::size_t Sessione::nonLetti() const {
  int n = 0;
  return ioctl(lato, FIONREAD, &n) == 0 ? static_cast<std::size_t>(n) : 0;
}

bool Sessione::attendeTasto() const {
  termios attuali{};
  if (master < 0 || tcgetattr(master, &attuali) != 0 || (attuali.c_lflag & ICANON) != 0) {
    return false;
  }
#if !defined(__APPLE__)
  // Bytes written to the terminal reach its input queue a moment later,
  // from a kernel worker; until then FIONREAD does not count them. A poll()
  // of the program's side moves them there first, as the program's own
  // poll() would. (macOS cannot poll a terminal, and hands bytes over at once.)
  pollfd lettura{lato, POLLIN, 0};
  if (poll(&lettura, 1, 0) != 0) {
    return false;
  }
#endif
  int nonLetti = 0;
  if (ioctl(lato, FIONREAD, &nonLetti) != 0 || nonLetti != 0) {
    return false;
  }
  const pid_t programma = tcgetpgrp(master);
  return programma > 0 && dormeIlGruppo(programma);
}

termios Sessione::impostazioni() const {
  termios attuali{};
  if (tcgetattr(master, &attuali) != 0) {
    throw std::runtime_error("tcgetattr");
  }
  return attuali;
}

void Sessione::imposta(const termios& nuove) {
  if (tcsetattr(master, TCSANOW, &nuove) != 0) {
    throw std::runtime_error("tcsetattr");
  }
}

void Sessione::attendiAttesaTasto() {
  attendiCondizione("l'attesa di un tasto", [this] {
    leggiDisponibile(0);
    return dati.size() > uscitaAlTasto && attendeTasto();
  });
  // Output began after the last key and the program waits again: it has
  // written the whole screen, and this read takes in what is still on its way.
  leggiDisponibile(0);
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
  const auto limite = Orologio::now() + std::chrono::milliseconds(opzioni.attesaMassimaMs);
  while (!testo.empty()) {
    const ssize_t n = write(master, testo.data(), testo.size());
    if (n > 0) {
      testo.remove_prefix(static_cast<std::size_t>(n));
    } else if (errno == EAGAIN || errno == EINTR) {
      // The terminal is full until the program reads: keep its output
      // flowing meanwhile, and stop once it has ended.
      leggiDisponibile(0);
      if (finito || controllaFine()) {
        return;
      }
      if (Orologio::now() > limite) {
        throw std::runtime_error("tempo scaduto scrivendo sul terminale; schermo:\n" + schermo());
      }
      pollfd richiesta{master, POLLOUT, 0};
      poll(&richiesta, 1, 10);
    } else {
      throw std::runtime_error("write sul terminale");
    }
  }
}

void Sessione::digitaAPezzi(std::string_view testo, std::size_t pezzo, int pausaMs) {
  while (!testo.empty()) {
    const std::size_t n = std::min(pezzo, testo.size());
    digita(testo.substr(0, n));
    testo.remove_prefix(n);
    leggiDisponibile(0);
    std::this_thread::sleep_for(std::chrono::milliseconds(pausaMs));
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

void Sessione::attendiDopoLUltimoTasto(std::string_view stampato) {
  const std::string testo = comeSulTerminale(stampato);
  attendiCondizione(testo.c_str(), [&] {
    leggiDisponibile(0);
    return dati.find(testo, uscitaAlTasto) != std::string::npos;
  });
}

void Sessione::attendiSchermo(std::string_view atteso, std::optional<std::size_t> colonna) {
  const std::string voluto = espandi(atteso);
  std::size_t guardatoFino = std::string::npos;
  attendiCondizione(("lo schermo\n" + voluto).c_str(), [&] {
    leggiDisponibile(0);
    if (dati.size() == guardatoFino) {
      return false;  // nothing new since the last look
    }
    guardatoFino = dati.size();
    Schermo schermo;
    schermo.scrivi(dati);
    return schermo.testo() == voluto && (!colonna || schermo.colonnaDelCursore() == *colonna);
  });
}

void Sessione::lasciaPassare(int ms) {
  attendiCondizione("la lettura di quanto digitato", [this] { return attendeTasto(); });
  const auto fine = Orologio::now() + std::chrono::milliseconds(ms);
  // The program's output keeps flowing meanwhile.
  for (auto adesso = Orologio::now(); adesso < fine; adesso = Orologio::now()) {
    const auto resto = std::chrono::duration_cast<std::chrono::milliseconds>(fine - adesso);
    if (!leggiDisponibile(static_cast<int>(resto.count()) + 1)) {
      std::this_thread::sleep_for(std::min(resto, std::chrono::milliseconds(5)));
    }
  }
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

void Sessione::riprendi() { alGuscio('C'); }

void Sessione::continuaInSecondoPiano() { alGuscio('B'); }

void Sessione::alGuscio(char comando) {
  if (write(comandi, &comando, 1) != 1) {
    throw std::runtime_error("il guscio non risponde");
  }
}

void Sessione::segnala(int segnale) {
  if (opzioni.comeLavoro) {
    // The program is the terminal's foreground job, not the shell.
    const pid_t lavoro = tcgetpgrp(master);
    if (lavoro > 0) {
      kill(-lavoro, segnale);
    }
    return;
  }
  kill(pid, segnale);
}

void Sessione::fermaERiprendi() {
  kill(pid, SIGSTOP);
  int fermato = 0;
  if (waitpid(pid, &fermato, WUNTRACED) != pid || !WIFSTOPPED(fermato)) {
    throw std::runtime_error("il programma non si e' fermato");
  }
  kill(pid, SIGCONT);
}

void Sessione::ridimensiona(unsigned short colonne, unsigned short righe) {
  winsize finestra{};
  finestra.ws_col = colonne;
  finestra.ws_row = righe;
  ioctl(master, TIOCSWINSZ, &finestra);  // the kernel tells the foreground job
}

void Sessione::chiudiTerminale() {
  close(master);
  master = -1;
}

int Sessione::attendiFine() {
  attendiCondizione("la fine del programma", [this] { return finito || controllaFine(); });
  uscita();
  return stato;
}

FileTemporaneo::FileTemporaneo() {
  const char* cartella = std::getenv("TMPDIR");
  std::string modello = cartella != nullptr && *cartella != '\0' ? cartella : "/tmp";
  modello += "/personale-provaXXXXXX";
  const int fd = mkstemp(modello.data());
  if (fd < 0) {
    throw std::runtime_error("mkstemp in " + modello + ": " + std::strerror(errno));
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

std::string motivoSeNonFunziona(const std::vector<std::string>& comando) {
  std::vector<std::string> parole = comando;
  parole.emplace_back("/bin/true");
  int uscita[2] = {-1, -1};
  int avvio[2] = {-1, -1};
  if (tuboSenzaEredi(uscita) != 0 || tuboSenzaEredi(avvio) != 0) {
    return "pipe: " + std::string(std::strerror(errno));
  }
  const pid_t figlio = fork();
  if (figlio == 0) {
    const int nulla = open("/dev/null", O_RDONLY);
    dup2(nulla, STDIN_FILENO);
    dup2(uscita[1], STDOUT_FILENO);
    dup2(uscita[1], STDERR_FILENO);
    esegui(parole, avvio[1]);
  }
  close(uscita[1]);
  close(avvio[1]);
  const int errore = erroreDiAvvio(avvio[0]);
  std::string detto;
  const auto limite = Orologio::now() + std::chrono::seconds(30);
  bool scaduto = false;
  for (;;) {
    pollfd richiesta{uscita[0], POLLIN, 0};
    if (poll(&richiesta, 1, 100) > 0) {
      char blocco[512];
      const ssize_t n = read(uscita[0], blocco, sizeof blocco);
      if (n <= 0) {
        break;
      }
      detto.append(blocco, static_cast<std::size_t>(n));
    } else if (Orologio::now() > limite) {
      scaduto = true;
      kill(figlio, SIGKILL);
      break;
    }
  }
  close(uscita[0]);
  int stato = 0;
  waitpid(figlio, &stato, 0);
  if (errore != 0) {
    return parole.front() + ": " + std::strerror(errore);
  }
  if (scaduto) {
    return parole.front() + " non ha finito in 30 secondi";
  }
  if (WIFEXITED(stato) && WEXITSTATUS(stato) == 0) {
    return "";
  }
  while (!detto.empty() && (detto.back() == '\n' || detto.back() == ' ')) {
    detto.pop_back();
  }
  const std::string fine = WIFEXITED(stato)
                               ? "uscito con stato " + std::to_string(WEXITSTATUS(stato))
                               : "finito dal segnale " + std::to_string(WTERMSIG(stato));
  return parole.front() + " non funziona qui (" + fine + "): " + detto;
}

int tuboSenzaEredi(int estremi[2]) {
  if (pipe(estremi) != 0) {
    return -1;
  }
  fcntl(estremi[0], F_SETFD, FD_CLOEXEC);
  fcntl(estremi[1], F_SETFD, FD_CLOEXEC);
  return 0;
}

void mostraConfrontaEsci(Sessione& s, const std::string& atteso) {
  s.premi("3");
  s.attendi(atteso);
  s.attendiAttesaTasto();
  EXPECT_EQ(s.schermo(), espandi(atteso));
  s.premi(" ");
  s.attendi(kPulisci + kMenu);  // the pause ends, the menu comes back
  s.premi("e");
  const int stato = s.attendiFine();
  EXPECT_TRUE(uscitoCon(stato, 0)) << stato;
}

bool stesseImpostazioni(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 &&
         cfgetispeed(&a) == cfgetispeed(&b) && cfgetospeed(&a) == cfgetospeed(&b);
}
