// The terminal layer's mechanism on the Windows console.
//
// Keys are the console's own key events (ReadConsoleInputW), each turned
// into the key value a terminal's bytes decode to (eventi_console.h), so
// that the policy and the line editor are the same as on POSIX terminals;
// no timing rule applies to them, and no key typed can start a paste. The
// screen reads VT sequences from the start (the clearing sequence and the
// editor's cursor movements); while the program reads keys, line input and
// echo are off. The modes found are put back on every way out, and by a
// console control handler before Ctrl-C, Ctrl-Break or a closed window ends
// the program; when the event does not end it after all (another handler
// took it), the program takes the console back once the handler's thread
// has ended, and draws its screen again.
//
// Text on the console goes out as UTF-16 (WriteConsoleW), so every letter
// shows as typed; redirected standard input and output are bytes as they
// are.

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <array>
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "terminale/piattaforma/piattaforma.h"
#include "terminale/tastiera/eventi_console.h"
#include "terminale/tastiera/tasto.h"
#include "testo/utf8.h"

namespace terminale::piattaforma {
namespace {

// What the console control handler needs, on a thread of its own: the
// console, and the modes found. The rest of the mechanism's state is in
// `console` below.
HANDLE tastiera = INVALID_HANDLE_VALUE;  // the console's input (CONIN$)
HANDLE schermo = INVALID_HANDLE_VALUE;   // the console's screen (CONOUT$)
DWORD tastieraTrovata = 0;
DWORD schermoTrovato = 0;
volatile LONG preso = 0;            // the keyboard is in the program's mode
volatile LONG schermoCambiato = 0;  // the screen reads VT sequences because of us
// The thread that last ran the control handler, until the flow has waited
// for it to end; and the event that wakes the flow's wait for keys then.
HANDLE volatile gestore = nullptr;
HANDLE risveglio = nullptr;

void rimetti() noexcept {
  if (InterlockedExchange(&preso, 0) != 0) {
    SetConsoleMode(tastiera, tastieraTrovata);
  }
  if (InterlockedExchange(&schermoCambiato, 0) != 0) {
    SetConsoleMode(schermo, schermoTrovato);
  }
}

// Ctrl-C, Ctrl-Break, a closed window, a logoff: the console ends the
// program, but first gets its modes back. Returning FALSE lets the default
// handler act, on this same thread: the flow takes the console again only
// once the thread has ended, so never in a process that is ending.
BOOL WINAPI allaChiusura(DWORD /*evento*/) {
  // Noted before the modes go back: the flow, seeing them back, finds it.
  HANDLE questo = OpenThread(SYNCHRONIZE, FALSE, GetCurrentThreadId());
  if (HANDLE prima = InterlockedExchangePointer(&gestore, questo)) {
    CloseHandle(prima);
  }
  rimetti();
  SetEvent(risveglio);
  return FALSE;
}

// The screen reads VT sequences: the clearing, the editor's movements.
void prendiSchermo() {
  if (schermoCambiato == 0 && GetConsoleMode(schermo, &schermoTrovato) != 0 &&
      SetConsoleMode(schermo, schermoTrovato | ENABLE_PROCESSED_OUTPUT |
                                  ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0) {
    InterlockedExchange(&schermoCambiato, 1);
  }
}

struct Console {
  HANDLE uscita = INVALID_HANDLE_VALUE;
  HANDLE ingresso = INVALID_HANDLE_VALUE;
  bool uscitaSullaConsole = false;
  bool ingressoDallaConsole = false;
  tasto::EventiConsole eventi;
  std::string restoUscita;  // a UTF-8 character cut at the end of a write
  std::string restoEco;
  // The console's answers to where the cursor stands, as a terminal's
  // reports, for the next read of the keyboard.
  std::string risposte;
  Accaduto accaduto;  // until prendi() tells
} console;

// The keys of one console event; nothing for events that are no key.
void traduci(const INPUT_RECORD& evento, std::deque<tasto::Tasto>& tasti) {
  if (evento.EventType != KEY_EVENT) {
    return;
  }
  const KEY_EVENT_RECORD& k = evento.Event.KeyEvent;
  const DWORD stato = k.dwControlKeyState;
  console.eventi.traduci(
      tasto::EventoConsole{
          .unita = static_cast<char16_t>(k.uChar.UnicodeChar),
          .tastoVirtuale = k.wVirtualKeyCode,
          .ripetizioni = k.wRepeatCount,
          .premuto = k.bKeyDown != 0,
          .maiuscole = (stato & SHIFT_PRESSED) != 0,
          .alt = (stato & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED)) != 0,
          .ctrl = (stato & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED)) != 0,
      },
      tasti);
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

// Writes UTF-8 text on the console as UTF-16; a character cut at the end of
// `testo` waits in `resto` for the next write.
bool scriviSullaConsole(HANDLE dove, std::string_view testo, std::string& resto) {
  std::string tutto = resto + std::string(testo);
  const std::size_t interi = utf8::interi(tutto);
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

void prendiSeServe() {
  if (preso != 0) {
    return;
  }
  if (HANDLE finito = InterlockedExchangePointer(&gestore, nullptr)) {
    // A control event put the modes back, and did not end the program
    // while its handler's thread ran: the console is taken again, and the
    // screen, written meanwhile in the modes found, drawn again.
    WaitForSingleObject(finito, INFINITE);
    CloseHandle(finito);
    console.accaduto.usato = true;
  }
  prendiSchermo();
  if (GetConsoleMode(tastiera, &tastieraTrovata) == 0) {
    throw Guasto(Guasto::Cosa::terminale);
  }
  InterlockedExchange(&preso, 1);
  // Keys one by one without echo; Ctrl-C still ends the program; a change
  // of the buffer's size is an event.
  const DWORD perTasti =
      (tastieraTrovata &
       ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_VIRTUAL_TERMINAL_INPUT)) |
      ENABLE_PROCESSED_INPUT | ENABLE_WINDOW_INPUT;
  if (SetConsoleMode(tastiera, perTasti) == 0) {
    throw Guasto(Guasto::Cosa::terminale);
  }
}

// No job control here: the console is the program's from the start.
Accaduto prendi() {
  prendiSeServe();
  return std::exchange(console.accaduto, {});
}

void rilascia() noexcept { rimetti(); }

// How long a wait until `entro` is, for the console's waits.
DWORD millisecondiFino(Orologio::time_point entro) {
  if (entro == kSenzaLimite) {
    return INFINITE;
  }
  const auto ms = std::chrono::ceil<std::chrono::milliseconds>(entro - Orologio::now()).count();
  return ms <= 0 ? 0 : static_cast<DWORD>(std::min<long long>(ms, INFINITE - 1));
}

Lettura leggiTastiera(Arrivo& arrivo, Orologio::time_point entro) {
  prendiSeServe();
  if (!console.risposte.empty()) {
    arrivo.byte += std::exchange(console.risposte, {});
    return Lettura::letto;
  }
  for (;;) {
    const std::array<HANDLE, 2> attesi{tastiera, risveglio};
    const DWORD esito = WaitForMultipleObjects(2, attesi.data(), FALSE, millisecondiFino(entro));
    if (esito == WAIT_TIMEOUT) {
      return Lettura::scaduto;
    }
    if (esito == WAIT_OBJECT_0 + 1) {
      prendiSeServe();  // a control event that did not end the program
      return Lettura::svegliato;
    }
    DWORD quanti = 0;
    if (esito != WAIT_OBJECT_0 || GetNumberOfConsoleInputEvents(tastiera, &quanti) == 0) {
      throw Guasto(Guasto::Cosa::terminale);
    }
    if (quanti == 0) {
      continue;
    }
    std::vector<INPUT_RECORD> eventi(quanti);
    DWORD letti = 0;
    if (ReadConsoleInputW(tastiera, eventi.data(), quanti, &letti) == 0) {
      throw Guasto(Guasto::Cosa::terminale);
    }
    const std::size_t prima = arrivo.tasti.size();
    bool ridimensionato = false;
    for (DWORD i = 0; i < letti; ++i) {
      traduci(eventi[i], arrivo.tasti);
      ridimensionato = ridimensionato || eventi[i].EventType == WINDOW_BUFFER_SIZE_EVENT;
    }
    if (ridimensionato) {
      console.accaduto.ridimensionato = true;
    }
    if (arrivo.tasti.size() > prima) {
      return Lettura::letto;
    }
    if (ridimensionato) {
      return Lettura::svegliato;
    }
    // Key releases, focus, mouse events only: wait on.
  }
}

// Where the console's cursor stands, as a terminal reports it: ESC [ row ;
// col R, from 1, the row within the window.
std::string posizione() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (GetConsoleScreenBufferInfo(schermo, &info) == 0) {
    throw Guasto(Guasto::Cosa::terminale);
  }
  return "\x1b[" + std::to_string(info.dwCursorPosition.Y - info.srWindow.Top + 1) + ";" +
         std::to_string(info.dwCursorPosition.X + 1) + "R";
}

void scriviTerminale(std::string_view byte) {
  // A question of where the cursor stands is answered here, by the console
  // itself, once what comes before it is written: what the console made of
  // a letter is known at once, and no report comes through the keyboard.
  for (std::size_t domanda = byte.find(tasto::kChiediPosizione); domanda != std::string_view::npos;
       domanda = byte.find(tasto::kChiediPosizione)) {
    if (!scriviSullaConsole(schermo, byte.substr(0, domanda), console.restoEco)) {
      throw Guasto(Guasto::Cosa::terminale);
    }
    console.risposte += posizione();
    byte.remove_prefix(domanda + tasto::kChiediPosizione.size());
  }
  if (!scriviSullaConsole(schermo, byte, console.restoEco)) {
    throw Guasto(Guasto::Cosa::terminale);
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
  return 0;
}

std::size_t righe() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (GetConsoleScreenBufferInfo(schermo, &info) != 0 &&
      info.srWindow.Bottom >= info.srWindow.Top) {
    return static_cast<std::size_t>(info.srWindow.Bottom) -
           static_cast<std::size_t>(info.srWindow.Top) + 1;
  }
  return 0;
}

// A handle opened for a start that failed is closed again.
void chiudi(HANDLE& handle) noexcept {
  if (handle != INVALID_HANDLE_VALUE) {
    CloseHandle(handle);
    handle = INVALID_HANDLE_VALUE;
  }
}

}  // namespace

std::optional<Piattaforma> apri() {
  tastiera = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE,
                         FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  DWORD modo = 0;
  if (tastiera == INVALID_HANDLE_VALUE || GetConsoleMode(tastiera, &modo) == 0) {
    chiudi(tastiera);
    return std::nullopt;
  }
  schermo = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  if (schermo == INVALID_HANDLE_VALUE) {
    chiudi(tastiera);
    throw Guasto(Guasto::Cosa::avvio);
  }
  risveglio = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  if (risveglio == nullptr) {
    chiudi(tastiera);
    chiudi(schermo);
    throw Guasto(Guasto::Cosa::avvio);
  }
  SetConsoleCtrlHandler(allaChiusura, TRUE);
  prendiSchermo();
  console.uscita = GetStdHandle(STD_OUTPUT_HANDLE);
  console.ingresso = GetStdHandle(STD_INPUT_HANDLE);
  console.uscitaSullaConsole = GetConsoleMode(console.uscita, &modo) != 0;
  console.ingressoDallaConsole = GetConsoleMode(console.ingresso, &modo) != 0;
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
      .domande = Domande::posizione,
      .ingressoDalTerminale = console.ingressoDallaConsole,
      .uscitaSulTerminale = console.uscitaSullaConsole,
  };
}

}  // namespace terminale::piattaforma
