#!/usr/bin/env python3
"""How fast, and in how much memory, personale reads very long words from a
file, beside `wc -w` on the same file. Not a test: it prints the figures and
judges nothing.

For each kind of word (text at the first name, digits at the age, digits and
dots at the salary) it writes a file holding a manager's answers with that
one word made MEGABYTE megabytes long, runs personale on a pseudo-terminal
with the file as standard input, presses 1, and times the entry until the
menu comes back; then it times `wc -w` on the same file. Peak memory is each
process's maximum resident set size.

Usage: parole_lunghe.py PERSONALE [MEGABYTE]   (default 200)
"""

import os
import pty
import select
import sys
import tempfile
import time

MENU = b"e - esci"


def leggi_fino(fd, atteso, quante):
    """Reads the terminal until `atteso` has been seen `quante` times."""
    visto = b""
    while visto.count(atteso) < quante:
        pronti, _, _ = select.select([fd], [], [], 120)
        if not pronti:
            raise RuntimeError("personale non risponde")
        visto += os.read(fd, 65536)


def personale(programma, file_parole):
    pid, fd = pty.fork()
    if pid == 0:
        ingresso = os.open(file_parole, os.O_RDONLY)
        os.dup2(ingresso, 0)
        os.execv(programma, [programma])
    leggi_fino(fd, MENU, 1)
    inizio = time.perf_counter()
    os.write(fd, b"1")
    leggi_fino(fd, MENU, 1)
    secondi = time.perf_counter() - inizio
    memoria = picco(pid)
    os.write(fd, b"e")
    _, stato = os.waitpid(pid, 0)
    os.close(fd)
    if not os.WIFEXITED(stato) or os.WEXITSTATUS(stato) != 0:
        raise RuntimeError(f"personale e' finito con lo stato {stato}")
    return secondi, memoria


def picco(pid):
    """The peak resident memory of a running program since its exec, in kB
    (the child's resource usage would also count the copy of Python it was
    forked from)."""
    with open(f"/proc/{pid}/status") as stato:
        for riga in stato:
            if riga.startswith("VmHWM:"):
                return int(riga.split()[1])
    raise RuntimeError("VmHWM non trovato")


def wc(file_parole):
    ingresso = os.open(file_parole, os.O_RDONLY)
    nulla = os.open(os.devnull, os.O_WRONLY)
    inizio = time.perf_counter()
    pid = os.posix_spawnp("wc", ["wc", "-w"], os.environ,
                          file_actions=[(os.POSIX_SPAWN_DUP2, ingresso, 0),
                                        (os.POSIX_SPAWN_DUP2, nulla, 1)])
    # Its peak memory as it runs: the usage reported at its end would also
    # count the Python it was started from.
    memoria = 0
    while os.waitpid(pid, os.WNOHANG) == (0, 0):
        try:
            memoria = max(memoria, picco(pid))
        except (OSError, RuntimeError):
            pass
        time.sleep(0.001)
    secondi = time.perf_counter() - inizio
    os.close(ingresso)
    os.close(nulla)
    return secondi, memoria


def main():
    if len(sys.argv) not in (2, 3):
        print(__doc__)
        return 2
    programma = os.path.abspath(sys.argv[1])
    byte = int(sys.argv[2] if len(sys.argv) == 3 else 200) << 20
    tipi = [
        ("testo", b"", b"A", b" Anna Bianchi 50 Direzione 3000 Quadro\n"),
        ("cifre", b"Anna Bianchi ", b"0", b"50 Direzione 3000 Quadro\n"),
        ("cifre e punti", b"Anna Bianchi 50 Direzione ", b"0123456789.", b" Quadro\n"),
    ]
    print(f"parole di {byte >> 20} MB")
    print(f"{'parola':<15}{'personale':>12}{'memoria':>12}{'wc -w':>12}{'memoria':>12}")
    with tempfile.TemporaryDirectory() as cartella:
        file_parole = os.path.join(cartella, "parole.txt")
        for nome, prima, motivo, dopo in tipi:
            with open(file_parole, "wb") as f:
                f.write(prima)
                blocco = motivo * ((1 << 20) // len(motivo) + 1)
                scritti = 0
                while scritti < byte:
                    pezzo = blocco[: min(len(blocco), byte - scritti)]
                    f.write(pezzo)
                    scritti += len(pezzo)
                f.write(dopo)
            secondi, memoria = personale(programma, file_parole)
            secondi_wc, memoria_wc = wc(file_parole)
            print(f"{nome:<15}{secondi:>10.2f} s{memoria / 1024:>9.1f} MB"
                  f"{secondi_wc:>10.2f} s{memoria_wc / 1024:>9.1f} MB")
    return 0


if __name__ == "__main__":
    sys.exit(main())
