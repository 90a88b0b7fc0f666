// A program in xterm under Xvfb, for the end-to-end tests.

#include "xterm.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

#include "sessione.h"

extern char** environ;

namespace {

// The font, and the package that brings it. xterm takes each cell's width
// from a table (the C library's or its own), not from the glyphs, so a
// wide letter that the font lacks still takes two cells: no font of East
// Asian letters or emoji is needed.
const std::string kCarattere = "DejaVu Sans Mono";
const std::string kPacchettoCarattere = "fonts-dejavu-core";
// Room for a window of hundreds of columns and rows at that font's size.
const std::string kSchermoX = "3840x2160x24";

using Orologio = std::chrono::steady_clock;

// The second cell of a wide letter, as xterm prints it (U+FFFF).
const std::string kSecondaCella = "\xef\xbf\xbf";

std::size_t fogli(const std::string& stampe) {
  return static_cast<std::size_t>(std::count(stampe.begin(), stampe.end(), '\f'));
}

std::vector<char*> puntatori(const std::vector<std::string>& parole) {
  std::vector<char*> risultato;
  for (const auto& parola : parole) {
    risultato.push_back(const_cast<char*>(parola.c_str()));
  }
  risultato.push_back(nullptr);
  return risultato;
}

}  // namespace

std::string Xterm::motivoSeManca() {
  if (!esegui({"Xvfb", "-help"}, "/dev/null")) {
    return "Xvfb not found (Debian xvfb)";
  }
  if (!esegui({"xterm", "-version"}, "/dev/null")) {
    return "xterm not found (Debian xterm)";
  }
  const FileTemporaneo trovati;
  if (!esegui({"fc-list", ":family=" + kCarattere, "family"}, trovati.nome())) {
    return "fc-list not found (Debian fontconfig)";
  }
  if (trovati.righe().empty()) {
    return "font " + kCarattere + " not found (Debian " + kPacchettoCarattere + ")";
  }
  return "";
}

Xterm::Xterm(std::size_t colonne, std::size_t righe, const std::vector<std::string>& comando)
    : TerminaleReale("xterm") {
  // The X server on a display that it finds free, told through a pipe once
  // it takes connections.
  int numero[2] = {-1, -1};
  if (pipe(numero) != 0) {
    throw std::runtime_error("pipe");
  }
  fcntl(numero[0], F_SETFD, FD_CLOEXEC);
  xvfb.avvia({"Xvfb", "-displayfd", std::to_string(numero[1]), "-nolisten", "tcp", "-screen", "0",
              kSchermoX},
             {}, file("xvfb.log"), numero[1]);
  close(numero[1]);
  std::string schermoX;
  const auto limite = Orologio::now() + std::chrono::seconds(10);
  while (schermoX.find('\n') == std::string::npos && Orologio::now() < limite) {
    pollfd richiesta{numero[0], POLLIN, 0};
    char blocco[32];
    if (poll(&richiesta, 1, 100) > 0) {
      const ssize_t n = read(numero[0], blocco, sizeof blocco);
      if (n <= 0) {
        break;
      }
      schermoX.append(blocco, static_cast<std::size_t>(n));
    }
  }
  close(numero[0]);
  if (schermoX.find('\n') == std::string::npos) {
    throw std::runtime_error("Xvfb gave no display within ten seconds: " +
                             contenuto(file("xvfb.log")));
  }
  schermoX.erase(schermoX.find('\n'));

  for (const char* nome : {"tasti", "comandi"}) {
    if (mkfifo(file(nome).c_str(), 0600) != 0) {
      throw std::runtime_error("mkfifo " + file(nome) + ": " + std::strerror(errno));
    }
  }
  // Read and write, so that neither open nor write waits for the relay.
  tasti = open(file("tasti").c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  comandi = open(file("comandi").c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);

  // xterm as a person runs it in a UTF-8 locale, with none of that person's
  // resources (HOME is the folder); what the harness needs on top: the
  // whole screen printed, as text only, to the file `stampe`, each print
  // closed and ended by a form feed; the window resized when the relay
  // asks.
  const char* cammini = std::getenv("PATH");
  const std::vector<std::string> ambiente = {
      "PATH=" + std::string(cammini != nullptr ? cammini : "/usr/bin:/bin"), "HOME=" + cartella(),
      "DISPLAY=:" + schermoX, "LC_ALL=C.UTF-8"};
  std::vector<std::string> parole = {"xterm",
                                     "-ut",
                                     "+sb",
                                     "-bw",
                                     "0",
                                     "-geometry",
                                     std::to_string(colonne) + "x" + std::to_string(righe),
                                     "-fa",
                                     kCarattere,
                                     "-fs",
                                     "8",
                                     "-xrm",
                                     "XTerm*printerCommand: cat >> " + citato(file("stampe")),
                                     "-xrm",
                                     "XTerm*printAttributes: 0",
                                     "-xrm",
                                     "XTerm*printerExtent: true",
                                     "-xrm",
                                     "XTerm*printerAutoClose: true",
                                     "-xrm",
                                     "XTerm*printerFormFeed: true",
                                     "-xrm",
                                     "XTerm*allowWindowOps: true",
                                     "-e",
                                     PONTE,
                                     cartella()};
  parole.insert(parole.end(), comando.begin(), comando.end());
  xterm.avvia(parole, ambiente, file("xterm.log"));
}

Xterm::~Xterm() {
  // The relay ends the program and then itself; xterm ends with it.
  comanda("fine");
  if (!xterm.attendiFine(5)) {
    xterm.termina();
  }
  xvfb.termina();
  for (const int fd : {tasti, comandi}) {
    if (fd >= 0) {
      close(fd);
    }
  }
}

void Xterm::comanda(const std::string& riga) const { scriviTutto(comandi, riga + "\n"); }

void Xterm::digita(std::string_view byte) { scriviTutto(tasti, byte); }

void Xterm::ridimensiona(std::size_t colonne, std::size_t righe) {
  comanda("finestra " + std::to_string(colonne) + " " + std::to_string(righe));
  const std::string atteso = std::to_string(colonne) + " " + std::to_string(righe) + "\n";
  attendi("the window at " + std::to_string(colonne) + " x " + std::to_string(righe),
          [&] { return contenuto(file("finestra")) == atteso; });
}

std::vector<std::string> Xterm::schermo() const {
  const std::size_t prima = fogli(contenuto(file("stampe")));
  comanda("stampa");
  std::string stampe;
  if (!attendi("xterm's print of its screen", [&] {
        stampe = contenuto(file("stampe"));
        return fogli(stampe) > prima;
      })) {
    return {};
  }
  // The print after the form feeds of those before it.
  std::size_t da = 0;
  for (std::size_t n = 0; n < prima; ++n) {
    da = stampe.find('\f', da) + 1;
  }
  std::string testo = stampe.substr(da, stampe.find('\f', da) - da);
  for (std::size_t cella = testo.find(kSecondaCella); cella != std::string::npos;
       cella = testo.find(kSecondaCella, cella)) {
    testo.erase(cella, kSecondaCella.size());
  }
  return righeDelloSchermo(testo);
}

std::string Xterm::guasto() const {
  if (!xvfb.vivo()) {
    return "Xvfb has ended (" + xvfb.fine() + "): " + contenuto(file("xvfb.log"));
  }
  if (!xterm.vivo()) {
    return "xterm has ended (" + xterm.fine() + "): " + contenuto(file("xterm.log")) +
           contenuto(file("ponte.log"));
  }
  return "";
}

void Xterm::scriviTutto(int fd, std::string_view byte) const {
  const auto limite = Orologio::now() + std::chrono::seconds(10);
  while (!byte.empty()) {
    const ssize_t n = write(fd, byte.data(), byte.size());
    if (n > 0) {
      byte.remove_prefix(static_cast<std::size_t>(n));
    } else if (errno == EAGAIN && Orologio::now() < limite && guasto().empty()) {
      // The relay takes it as soon as it can.
      pollfd richiesta{fd, POLLOUT, 0};
      poll(&richiesta, 1, 100);
    } else if (errno != EINTR) {
      ADD_FAILURE() << "writing to the relay: " << std::strerror(errno) << " " << guasto();
      return;
    }
  }
}

void Xterm::Processo::avvia(const std::vector<std::string>& parole,
                            const std::vector<std::string>& ambiente, const std::string& errori,
                            int daTenere) {
  std::vector<char*> argv = puntatori(parole);
  std::vector<char*> envp = puntatori(ambiente);
  pid = fork();
  if (pid == 0) {
    const int nulla = open("/dev/null", O_RDONLY);
    const int registro = open(errori.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (nulla < 0 || registro < 0 || dup2(nulla, STDIN_FILENO) < 0 ||
        dup2(registro, STDOUT_FILENO) < 0 || dup2(registro, STDERR_FILENO) < 0) {
      _exit(125);
    }
    if (daTenere >= 0) {
      fcntl(daTenere, F_SETFD, 0);
    }
    if (!ambiente.empty()) {
      environ = envp.data();  // for execvp: looked for in that PATH too
    }
    execvp(argv[0], argv.data());
    _exit(127);
  }
  if (pid < 0) {
    throw std::runtime_error("fork: " + std::string(std::strerror(errno)));
  }
}

bool Xterm::Processo::vivo() {
  if (pid > 0 && waitpid(pid, &stato, WNOHANG) == pid) {
    pid = -1;
  }
  return pid > 0;
}

std::string Xterm::Processo::fine() const {
  return WIFSIGNALED(stato) ? "killed by signal " + std::to_string(WTERMSIG(stato))
                            : "exit status " + std::to_string(WEXITSTATUS(stato));
}

bool Xterm::Processo::attendiFine(int secondi) {
  const auto limite = Orologio::now() + std::chrono::seconds(secondi);
  while (vivo()) {
    if (Orologio::now() > limite) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

void Xterm::Processo::termina() {
  if (pid <= 0) {
    return;
  }
  kill(pid, SIGTERM);
  if (!attendiFine(5)) {
    kill(pid, SIGKILL);
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    pid = -1;
  }
}
