// The terminal layer's mechanism on the Windows console.
//
// Keys are the console's own key-down events (ReadConsoleInputW), turned
// into the bytes a terminal sends for them (tasto::sequenzaConsole), so that
// the policy and the line editor are the same as on POSIX terminals. While
// the program reads, line input and echo are off and the screen reads the
// editor's VT sequences; the modes found are put back on every way out, and
// by a console control handler before Ctrl-C, Ctrl-Break or a closed window
// ends the program.
//
// Text on the console goes out as UTF-16 (WriteConsoleW), so every letter
// shows as typed; redirected standard input and output are bytes as they
// are. The screen is cleared with the console API, never by starting a
// command interpreter.

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string>
#include <vector>

#include "terminale/piattaforma.h"
#include "terminale/tasto.h"

namespace terminale::piattaforma {
namespace {

// What the console control handler needs, on a thread of its own: the
// console, and the modes found while the program holds it. The rest of the
// mechanism's state is in `console` below.
HANDLE tastiera = INVALID_HANDLE_VALUE;  // the console's input (CONIN$)
HANDLE schermo = INVALID_HANDLE_VALUE;   // the console's screen (CONOUT$)
DWORD tastieraTrovata = 0;
DWORD schermoTrovato = 0;
bool schermoConModo = false;
volatile LONG preso = 0;

void rimetti() noexcept {
  if (InterlockedExchange(&preso, 0) != 0) {
    SetConsoleMode(tastiera, tastieraTrovata);
    if (schermoConModo) {
      SetConsoleMode(schermo, schermoTrovato);
    }
  }
}

// Ctrl-C, Ctrl-Break, a closed window, a logoff: the console ends the
// program, but first gets its modes back. Returning FALSE lets the default
// handler act.
BOOL WINAPI allaChiusura(DWORD /*evento*/) {
  rimetti();
  return FALSE;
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

struct Console {
  HANDLE uscita = INVALID_HANDLE_VALUE;
  HANDLE ingresso = INVALID_HANDLE_VALUE;
  bool uscitaSullaConsole = false;
  bool ingressoDallaConsole = false;
  wchar_t altoInSospeso = 0;  // a high surrogate whose partner is still to come
  std::string restoUscita;    // a UTF-8 character cut at the end of a write
  std::string restoEco;
} console;

// The bytes of one key-down event; nothing for other events.
void traduci(const INPUT_RECORD& evento, std::string& byte) {
  if (evento.EventType != KEY_EVENT) {
    return;
  }
  const KEY_EVENT_RECORD& k = evento.Event.KeyEvent;
  if (k.bKeyDown == 0 || soloModificatore(k.wVirtualKeyCode)) {
    return;
  }
  const wchar_t c = k.uChar.UnicodeChar;
  char32_t carattere = c;
  if (c >= 0xD800 && c <= 0xDBFF) {
    console.altoInSospeso = c;
    return;
  }
  if (c >= 0xDC00 && c <= 0xDFFF) {
    if (console.altoInSospeso == 0) {
      return;
    }
    carattere = 0x10000 + ((static_cast<char32_t>(console.altoInSospeso) - 0xD800) << 10) +
                (static_cast<char32_t>(c) - 0xDC00);
  }
  console.altoInSospeso = 0;
  const DWORD stato = k.dwControlKeyState;
  tasto::TastoConsole tasto;
  tasto.carattere = carattere;
  tasto.tastoVirtuale = k.wVirtualKeyCode;
  tasto.maiuscole = (stato & SHIFT_PRESSED) != 0;
  tasto.alt = (stato & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED)) != 0;
  tasto.ctrl = (stato & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED)) != 0;
  const std::string sequenza = tasto::sequenzaConsole(tasto);
  for (WORD volte = 0; volte < std::max<WORD>(k.wRepeatCount, 1); ++volte) {
    byte += sequenza;
  }
}

std::wstring comeUtf16(std::string_view testo) {
  if (testo.empty()) {
    return {};
  }
  const int n =
      MultiByteToWideChar(CP_UTF8, 0, testo.data(), static_cast<int>(testo.size()), nullptr, 0);
  std::wstring risultato(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, testo.data(), static_cast<int>(testo.size()), risultato.data(),
                      n);
  return risultato;
}

// How many leading bytes of `testo` are whole UTF-8 characters; an
// incomplete one at the end waits for the rest.
std::size_t interiUtf8(std::string_view testo) {
  for (std::size_t indietro = 1; indietro <= 3 && indietro <= testo.size(); ++indietro) {
    const auto b = static_cast<unsigned char>(testo[testo.size() - indietro]);
    if ((b & 0xC0) == 0x80) {
      continue;  // a continuation byte: look further back for the lead
    }
    const std::size_t attesi = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
    return attesi > indietro ? testo.size() - indietro : testo.size();
  }
  return testo.size();
}

// Writes UTF-8 text on the console as UTF-16; a character cut at the end of
// `testo` waits in `resto` for the next write.
bool scriviSullaConsole(HANDLE dove, std::string_view testo, std::string& resto) {
  std::string tutto = resto + std::string(testo);
  const std::size_t interi = interiUtf8(tutto);
  resto.assign(tutto, interi);
  const std::wstring largo = comeUtf16(std::string_view(tutto).substr(0, interi));
  const wchar_t* da = largo.data();
  auto mancano = static_cast<DWORD>(largo.size());
  while (mancano > 0) {
    DWORD scritti = 0;
    if (WriteConsoleW(dove, da, mancano, &scritti, nullptr) == 0 || scritti == 0) {
      return false;
    }
    da += scritti;
    mancano -= scritti;
  }
  return true;
}

}  // namespace

bool apri() {
  tastiera = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE,
                         FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  DWORD modo = 0;
  if (tastiera == INVALID_HANDLE_VALUE || GetConsoleMode(tastiera, &modo) == 0) {
    return false;
  }
  schermo = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  SetConsoleCtrlHandler(allaChiusura, TRUE);
  console.uscita = GetStdHandle(STD_OUTPUT_HANDLE);
  console.ingresso = GetStdHandle(STD_INPUT_HANDLE);
  console.uscitaSullaConsole = GetConsoleMode(console.uscita, &modo) != 0;
  console.ingressoDallaConsole = GetConsoleMode(console.ingresso, &modo) != 0;
  return true;
}

bool ingressoDalTerminale() { return console.ingressoDallaConsole; }

bool uscitaSulTerminale() { return console.uscitaSullaConsole; }

void prendi() {
  if (preso != 0) {
    return;
  }
  if (GetConsoleMode(tastiera, &tastieraTrovata) == 0) {
    throw Guasto(kTerminalePerso);
  }
  schermoConModo = GetConsoleMode(schermo, &schermoTrovato) != 0;
  InterlockedExchange(&preso, 1);
  // Keys one by one without echo; Ctrl-C still ends the program.
  const DWORD perTasti =
      (tastieraTrovata &
       ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_VIRTUAL_TERMINAL_INPUT)) |
      ENABLE_PROCESSED_INPUT;
  if (SetConsoleMode(tastiera, perTasti) == 0) {
    throw Guasto(kTerminalePerso);
  }
  // The line editor moves the cursor with VT sequences.
  if (schermoConModo) {
    SetConsoleMode(schermo,
                   schermoTrovato | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
  }
}

void rilascia() noexcept { rimetti(); }

Lettura leggi(std::string& byte, int attesaMs) {
  const ULONGLONG limite = GetTickCount64() + static_cast<ULONGLONG>(attesaMs < 0 ? 0 : attesaMs);
  for (;;) {
    prendi();
    DWORD attesa = INFINITE;
    if (attesaMs >= 0) {
      const ULONGLONG ora = GetTickCount64();
      attesa = ora >= limite ? 0 : static_cast<DWORD>(limite - ora);
    }
    const DWORD esito = WaitForSingleObject(tastiera, attesa);
    if (esito == WAIT_TIMEOUT) {
      return Lettura::scaduto;
    }
    DWORD quanti = 0;
    if (esito != WAIT_OBJECT_0 || GetNumberOfConsoleInputEvents(tastiera, &quanti) == 0) {
      throw Guasto(kTerminalePerso);
    }
    if (quanti == 0) {
      continue;
    }
    std::vector<INPUT_RECORD> eventi(quanti);
    DWORD letti = 0;
    if (ReadConsoleInputW(tastiera, eventi.data(), quanti, &letti) == 0) {
      throw Guasto(kTerminalePerso);
    }
    const std::size_t prima = byte.size();
    for (DWORD i = 0; i < letti; ++i) {
      traduci(eventi[i], byte);
    }
    if (byte.size() > prima) {
      return Lettura::letto;
    }
    // Key releases, focus, mouse or window events only: wait on.
  }
}

void scrivi(std::string_view byte) {
  if (!scriviSullaConsole(schermo, byte, console.restoEco)) {
    throw Guasto(kTerminalePerso);
  }
}

bool scriviUscita(std::string_view byte) {
  if (console.uscitaSullaConsole) {
    return scriviSullaConsole(console.uscita, byte, console.restoUscita);
  }
  while (!byte.empty()) {
    DWORD scritti = 0;
    if (WriteFile(console.uscita, byte.data(), static_cast<DWORD>(byte.size()), &scritti,
                  nullptr) == 0 ||
        scritti == 0) {
      return false;
    }
    byte.remove_prefix(scritti);
  }
  return true;
}

std::size_t leggiIngresso(char* dove, std::size_t quanti) {
  DWORD letti = 0;
  if (ReadFile(console.ingresso, dove, static_cast<DWORD>(quanti), &letti, nullptr) == 0) {
    return 0;  // the end of a pipe, or no standard input at all
  }
  return letti;
}

std::size_t colonne() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (GetConsoleScreenBufferInfo(schermo, &info) != 0 && info.dwSize.X > 0) {
    return static_cast<std::size_t>(info.dwSize.X);
  }
  return 80;
}

bool pulisceLoSchermo() { return console.uscitaSullaConsole; }

void pulisci() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (GetConsoleScreenBufferInfo(console.uscita, &info) == 0) {
    return;
  }
  const DWORD celle = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
  const COORD inizio{0, 0};
  DWORD scritte = 0;
  FillConsoleOutputCharacterW(console.uscita, L' ', celle, inizio, &scritte);
  FillConsoleOutputAttribute(console.uscita, info.wAttributes, celle, inizio, &scritte);
  SetConsoleCursorPosition(console.uscita, inizio);
}

}  // namespace terminale::piattaforma
