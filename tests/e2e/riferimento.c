/* The floor for start-up cost: a C program that draws the menu in one write
 * and reads one raw key, until e. */
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

static const char menu[] =
    "\x1b[H\x1b[2J\n\tmenu' \n\n\n\t1 - aggiungi manager\n\t2 - aggiungi impiegato al gruppo"
    "\n\t3 - visualizza manager\n\te - esci\n";

int main(void) {
  const int fd = open("/dev/tty", O_RDONLY);
  struct termios trovate;
  struct termios perTasto;
  char tasto = 0;
  while (tasto != 'e') {
    if (write(1, menu, sizeof menu - 1) < 0 || tcgetattr(fd, &trovate) != 0) {
      return 1;
    }
    perTasto = trovate;
    perTasto.c_lflag &= ~(tcflag_t)(ICANON | ECHO);
    tcsetattr(fd, TCSANOW, &perTasto);
    if (read(fd, &tasto, 1) != 1) {
      return 1;
    }
    tcsetattr(fd, TCSANOW, &trovate);
  }
  return 0;
}
