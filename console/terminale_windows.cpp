// Terminal layer for the Windows console. Keys come from the console's own
// keyboard through _getch, whatever standard input is; the screen is
// cleared with the console API, and never by starting a command
// interpreter. Standard output is written in binary mode, so the program's
// text goes out as the same bytes as on other platforms.

#include <conio.h>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <csignal>
#include <cstdio>
#include <iostream>

#include "console/tasto.h"
#include "console/terminale.h"

namespace terminale {

bool apri() {
  HANDLE tastiera =
      CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  if (tastiera == INVALID_HANDLE_VALUE) {
    return false;
  }
  DWORD modo = 0;
  const bool console = GetConsoleMode(tastiera, &modo) != 0;
  CloseHandle(tastiera);
  static_cast<void>(_setmode(_fileno(stdout), _O_BINARY));
  return console;
}

void pulisci() {
  HANDLE schermo = GetStdHandle(STD_OUTPUT_HANDLE);
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (GetConsoleScreenBufferInfo(schermo, &info) == 0) {
    // Output goes to a file or a pipe: the same bytes as elsewhere.
    std::cout << kSequenzaPulisci;
    return;
  }
  // What is pending belongs before the clearing.
  std::cout.flush();
  const DWORD celle = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
  const COORD inizio{0, 0};
  DWORD scritte = 0;
  FillConsoleOutputCharacterA(schermo, ' ', celle, inizio, &scritte);
  FillConsoleOutputAttribute(schermo, info.wAttributes, celle, inizio, &scritte);
  SetConsoleCursorPosition(schermo, inizio);
}

char attendiTasto() {
  std::cout.flush();
  const int codice = _getch();
  if (tasto::prefissoConsole(codice)) {
    static_cast<void>(_getch());  // the key's own code: no character
    return tasto::nessunCarattere;
  }
  if (codice == 3) {
    // _getch takes Ctrl-C as a key; end the run as Ctrl-C does elsewhere.
    static_cast<void>(std::raise(SIGINT));
  }
  return static_cast<char>(codice);
}

}  // namespace terminale
