// Terminal layer for the Windows console.
//
// Keys are the console's own key-down events (ReadConsoleInputW), read with
// line input, echo and Ctrl-C processing off for the wait alone; the modes
// found are put back after every key. A key press is one key whatever it
// sends, and only a plain 1, 2, 3 or e, without Alt or Ctrl, is a choice.
//
// When standard input is the console, words are read as UTF-16 lines
// (ReadConsoleW) and kept in UTF-8, so the 30-byte rule counts the same
// bytes as on other platforms; lines typed ahead of a key wait stay answers,
// and events that arrive with a key are dropped. When standard output is
// the console, text goes out as UTF-16 (WriteConsoleW) so every letter shows
// as typed. Redirected streams are bytes as they are, in binary mode. The
// screen is cleared with the console API, never by starting a command
// interpreter.

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <streambuf>
#include <string>
#include <vector>

#include "console/righe.h"
#include "console/tasto.h"
#include "console/terminale.h"

namespace terminale {
namespace {

HANDLE tastiera = INVALID_HANDLE_VALUE;
// The keyboard's modes as found, while a key is awaited.
DWORD modoTrovato = 0;
volatile LONG inAttesa = 0;

// Ctrl-Break, a closed window, a logoff: the console ends the program, but
// first gets its modes back. Returning FALSE lets the default handler act.
BOOL WINAPI allaChiusura(DWORD /*evento*/) {
  if (inAttesa != 0) {
    SetConsoleMode(tastiera, modoTrovato);
  }
  return FALSE;
}

constexpr DWORD kStatoCtrlC = 0xC000013AUL;  // how a console program ends on Ctrl-C

// UTF-16 from the console as UTF-8; a high surrogate whose partner has not
// come yet waits in `inSospeso`.
std::string comeUtf8(const wchar_t* testo, std::size_t lunghezza, std::wstring& inSospeso) {
  std::wstring tutto = inSospeso + std::wstring(testo, lunghezza);
  inSospeso.clear();
  if (!tutto.empty() && tutto.back() >= 0xD800 && tutto.back() <= 0xDBFF) {
    inSospeso = tutto.back();
    tutto.pop_back();
  }
  if (tutto.empty()) {
    return {};
  }
  const int n = WideCharToMultiByte(CP_UTF8, 0, tutto.data(), static_cast<int>(tutto.size()),
                                    nullptr, 0, nullptr, nullptr);
  std::string risultato(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, tutto.data(), static_cast<int>(tutto.size()), risultato.data(), n,
                      nullptr, nullptr);
  return risultato;
}

// How many leading bytes of `testo` are whole UTF-8 characters; an
// incomplete one at the end waits for the rest.
std::size_t interiUtf8(const std::string& testo) {
  std::size_t fine = testo.size();
  for (std::size_t indietro = 1; indietro <= 3 && indietro <= testo.size(); ++indietro) {
    const auto b = static_cast<unsigned char>(testo[testo.size() - indietro]);
    if ((b & 0xC0) == 0x80) {
      continue;  // a continuation byte: look further back for the lead
    }
    std::size_t attesi = 1;
    if (b >= 0xF0) {
      attesi = 4;
    } else if (b >= 0xE0) {
      attesi = 3;
    } else if (b >= 0xC0) {
      attesi = 2;
    }
    if (attesi > indietro) {
      fine = testo.size() - indietro;
    }
    break;
  }
  return fine;
}

// Standard output on the console: UTF-8 text written as UTF-16.
class UscitaConsole final : public std::streambuf {
 public:
  explicit UscitaConsole(HANDLE schermo_) : schermo(schermo_) {}

 protected:
  int_type overflow(int_type c) override {
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      dati.push_back(traits_type::to_char_type(c));
    }
    return traits_type::not_eof(c);
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    dati.append(s, static_cast<std::size_t>(n));
    return n;
  }
  int sync() override {
    const std::size_t interi = interiUtf8(dati);
    if (interi == 0) {
      return 0;
    }
    const int n =
        MultiByteToWideChar(CP_UTF8, 0, dati.data(), static_cast<int>(interi), nullptr, 0);
    std::wstring testo(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, dati.data(), static_cast<int>(interi), testo.data(), n);
    dati.erase(0, interi);
    const wchar_t* resto = testo.data();
    DWORD daScrivere = static_cast<DWORD>(testo.size());
    while (daScrivere > 0) {
      DWORD scritti = 0;
      if (WriteConsoleW(schermo, resto, daScrivere, &scritti, nullptr) == 0 || scritti == 0) {
        return -1;
      }
      resto += scritti;
      daScrivere -= scritti;
    }
    return 0;
  }

 private:
  HANDLE schermo;
  std::string dati;
};

HANDLE datiConsole = INVALID_HANDLE_VALUE;
std::wstring surrogatoInSospeso;

// One line of standard input from the console (ReadConsoleW), as UTF-8 with
// the line ended by LF as elsewhere. False at the end of input (a line that
// starts with Ctrl-Z) or when the console has gone.
bool leggiRiga(std::string& testo) {
  std::array<wchar_t, 4096> blocco{};
  DWORD letti = 0;
  if (ReadConsoleW(datiConsole, blocco.data(), static_cast<DWORD>(blocco.size()), &letti,
                   nullptr) == 0 ||
      letti == 0 || blocco[0] == 0x1A) {
    return false;
  }
  std::string riga = comeUtf8(blocco.data(), letti, surrogatoInSospeso);
  if (riga.size() >= 2 && riga.compare(riga.size() - 2, 2, "\r\n") == 0) {
    riga.erase(riga.size() - 2, 1);
  }
  testo += riga;
  return true;
}

// True when a whole line, its Enter included, waits in the console input.
bool rigaPronta() {
  DWORD quanti = 0;
  if (GetNumberOfConsoleInputEvents(datiConsole, &quanti) == 0 || quanti == 0) {
    return false;
  }
  std::vector<INPUT_RECORD> eventi(quanti);
  DWORD visti = 0;
  if (PeekConsoleInputW(datiConsole, eventi.data(), quanti, &visti) == 0) {
    return false;
  }
  for (DWORD i = 0; i < visti; ++i) {
    const auto& e = eventi[i];
    if (e.EventType == KEY_EVENT && e.Event.KeyEvent.bKeyDown != 0 &&
        e.Event.KeyEvent.uChar.UnicodeChar == L'\r') {
      return true;
    }
  }
  return false;
}

// A line typed ahead is taken without echo: it was typed before the menu
// now on the screen, and belongs to no line of it.
bool prendiRigaSenzaEco(IngressoARighe& ingresso) {
  DWORD modo = 0;
  GetConsoleMode(datiConsole, &modo);
  SetConsoleMode(datiConsole, modo & ~static_cast<DWORD>(ENABLE_ECHO_INPUT));
  const bool presa = ingresso.prendiRiga();
  SetConsoleMode(datiConsole, modo);
  return presa;
}

IngressoARighe ingresso(leggiRiga);
bool ingressoDallaConsole = false;

std::streambuf* uscitaTrovata = nullptr;

void rimettiUscita() {
  std::cout.flush();
  std::cout.rdbuf(uscitaTrovata);
}

bool soloModificatore(WORD tasto) {
  switch (tasto) {
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_CAPITAL:
    case VK_NUMLOCK:
    case VK_SCROLL:
    case VK_LWIN:
    case VK_RWIN:
      return true;
    default:
      return false;
  }
}

// Waits for the next key press and returns its event.
KEY_EVENT_RECORD leggiTasto() {
  for (;;) {
    INPUT_RECORD evento{};
    DWORD letti = 0;
    if (ReadConsoleInputW(tastiera, &evento, 1, &letti) == 0) {
      std::exit(1);  // the console has gone
    }
    if (letti == 1 && evento.EventType == KEY_EVENT && evento.Event.KeyEvent.bKeyDown != 0 &&
        !soloModificatore(evento.Event.KeyEvent.wVirtualKeyCode)) {
      return evento.Event.KeyEvent;
    }
  }
}

}  // namespace

bool apri() {
  tastiera = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE,
                         FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  DWORD modo = 0;
  if (tastiera == INVALID_HANDLE_VALUE || GetConsoleMode(tastiera, &modo) == 0) {
    return false;
  }
  SetConsoleCtrlHandler(allaChiusura, TRUE);
  const HANDLE uscita = GetStdHandle(STD_OUTPUT_HANDLE);
  if (GetConsoleMode(uscita, &modo) != 0) {
    static UscitaConsole suConsole(uscita);
    uscitaTrovata = std::cout.rdbuf(&suConsole);
    // Registered after suConsole exists, so it runs before suConsole goes:
    // the runtime's own last flush of std::cout then finds its own buffer.
    static_cast<void>(std::atexit(rimettiUscita));
  } else {
    static_cast<void>(_setmode(_fileno(stdout), _O_BINARY));
  }
  datiConsole = GetStdHandle(STD_INPUT_HANDLE);
  if (GetConsoleMode(datiConsole, &modo) != 0) {
    ingressoDallaConsole = true;
    std::cin.rdbuf(&ingresso);
  } else {
    static_cast<void>(_setmode(_fileno(stdin), _O_BINARY));
  }
  return true;
}

void pulisci() {
  const HANDLE schermo = GetStdHandle(STD_OUTPUT_HANDLE);
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (GetConsoleScreenBufferInfo(schermo, &info) == 0) {
    // Output goes to a file or a pipe: the same bytes as elsewhere.
    std::cout << kSequenzaPulisci;
    return;
  }
  // What is pending belongs before the clearing.
  scriviTutto();
  const DWORD celle = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
  const COORD inizio{0, 0};
  DWORD scritte = 0;
  FillConsoleOutputCharacterW(schermo, L' ', celle, inizio, &scritte);
  FillConsoleOutputAttribute(schermo, info.wAttributes, celle, inizio, &scritte);
  SetConsoleCursorPosition(schermo, inizio);
}

char attendiTasto() {
  scriviTutto();
  // Lines typed ahead are answers: take them in before keys are read.
  while (ingressoDallaConsole && rigaPronta() && prendiRigaSenzaEco(ingresso)) {
  }
  if (GetConsoleMode(tastiera, &modoTrovato) == 0) {
    std::exit(1);
  }
  inAttesa = 1;
  SetConsoleMode(tastiera, modoTrovato & ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT |
                                                             ENABLE_PROCESSED_INPUT));
  const KEY_EVENT_RECORD tasto = leggiTasto();
  // What came with the key was typed unseen: it is no word and no key.
  FlushConsoleInputBuffer(tastiera);
  SetConsoleMode(tastiera, modoTrovato);
  inAttesa = 0;

  const DWORD modificatori =
      LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED | LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED;
  const wchar_t carattere = tasto.uChar.UnicodeChar;
  if (carattere == 3) {
    // Ctrl-C: end the run as the console ends it, with the modes as found.
    ExitProcess(kStatoCtrlC);
  }
  return tasto::carattereConsole(carattere, (tasto.dwControlKeyState & modificatori) != 0);
}

void chiudi() { scriviTutto(); }

}  // namespace terminale
