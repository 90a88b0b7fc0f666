#!/usr/bin/env python3
"""How long personale takes, and how much memory, to take a large paste:
marked (bracketed paste) or not, at a question or at the menu. Not a test:
it prints the figures and judges nothing; for each kind the time and the
memory should grow in line with the size.

At a question: key 1, then one line of MEGABYTE megabytes whose first words
answer the manager's questions (the rest stay for later questions); the
figure is the time until the menu is back, with the processor time the
program itself used (the rest is the pseudo-terminal's and this script's:
a paste at a question is echoed as large as it came). At the menu: the manager's six
answers and then MEGABYTE megabytes of lines "e", each of which would end
the run if it were a key; then, after a quiet moment, key 1, whose entry
takes the first six lines; the figure is the time from the paste's first
byte until the menu is back. Peak memory is the program's maximum resident
set size.

Where the paste goes: at a question, "z", then nothing, one Left or Home,
then MEGABYTE megabytes of one word pasted (marked) in pieces of 4 KB, then
Enter; the figures are the processor time and the bytes the program wrote
on the terminal, which should be about the size of the paste wherever it
goes: what comes after the cursor is drawn a screenful at a time, never
again whole for each piece.

And one letter that grows: at a question, "e" followed by MEGABYTE
megabytes of combining acute accents, pasted (marked) in pieces of 4 KB as
a terminal hands a long paste over; the figures are the processor time and
the bytes the program wrote on the terminal, which should be about the
size of the paste, whatever its size: each piece draws only what is new.

Usage: incollati.py PERSONALE [MEGABYTE ...]   (default 1 2 4 8)
"""

import os
import pty
import select
import sys
import time

from parole_lunghe import picco

MENU = b"e - esci"
INIZIO, FINE = b"\x1b[200~", b"\x1b[201~"
RISPOSTE = b"Anna Bianchi 50 Direzione 3000 Quadro"


class Personale:
    def __init__(self, programma):
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.execv(programma, [programma])
        # A write blocks no read: the program's echo must be read while
        # the paste is still being written.
        os.set_blocking(self.fd, False)
        self.visto = b""
        self.scritti = 0  # bytes the program wrote on the terminal
        self.attendi(MENU)

    def _giro(self, da_scrivere, limite_s=120):
        """Writes what it can of `da_scrivere` and reads what is there."""
        scrivere = [self.fd] if da_scrivere else []
        pronti_l, pronti_s, _ = select.select([self.fd], scrivere, [], limite_s)
        if not pronti_l and not pronti_s:
            raise RuntimeError("personale non risponde")
        scritti = 0
        if pronti_s:
            try:
                scritti = os.write(self.fd, da_scrivere[:65536])
            except BlockingIOError:
                pass
        if pronti_l:
            try:
                # Keep only the end: the echo of a large paste is as large.
                letti = os.read(self.fd, 1 << 20)
                self.scritti += len(letti)
                self.visto = (self.visto + letti)[-4096:]
            except BlockingIOError:
                pass
        return scritti

    def scrivi(self, dati, pezzo=65536):
        vista = memoryview(dati)
        while vista:
            vista = vista[self._giro(vista[:pezzo]):]

    def attendi(self, atteso):
        while atteso not in self.visto:
            self._giro(b"")
        self.visto = self.visto[self.visto.rindex(atteso) + len(atteso):]

    def picco_kb(self):
        return picco(self.pid)

    def cpu_s(self):
        """The processor time the program has used, user and system."""
        with open(f"/proc/{self.pid}/stat") as stato:
            campi = stato.read().rsplit(")", 1)[1].split()
        return (int(campi[11]) + int(campi[12])) / os.sysconf("SC_CLK_TCK")

    def esci(self):
        os.set_blocking(self.fd, True)
        os.write(self.fd, b"e")
        _, stato = os.waitpid(self.pid, 0)
        os.close(self.fd)
        if not os.WIFEXITED(stato) or os.WEXITSTATUS(stato) != 0:
            raise RuntimeError(f"personale e' finito con lo stato {stato}")


def a_una_domanda(programma, byte, segnato):
    p = Personale(programma)
    os.write(p.fd, b"1")
    p.attendi(b"nome : ")
    riga = RISPOSTE + b" x" * ((byte - len(RISPOSTE)) // 2) + b"\r"
    inizio = time.perf_counter()
    p.scrivi(INIZIO + riga + FINE if segnato else riga)
    p.attendi(MENU)
    secondi = time.perf_counter() - inizio
    misure = secondi, p.cpu_s(), p.picco_kb()
    p.esci()
    return misure


def al_menu(programma, byte, segnato):
    p = Personale(programma)
    righe = RISPOSTE.replace(b" ", b"\r") + b"\r" + b"e\r" * (byte // 2)
    inizio = time.perf_counter()
    p.scrivi(INIZIO + righe + FINE if segnato else righe)
    # Text that reaches a key wait ends only after a quiet gap.
    time.sleep(0.3)
    os.write(p.fd, b"1")
    p.attendi(b"livello : Quadro")
    p.attendi(MENU)
    secondi = time.perf_counter() - inizio - 0.3
    misure = secondi, p.cpu_s(), p.picco_kb()
    p.esci()
    return misure


def dove_si_incolla(programma, byte, prima):
    p = Personale(programma)
    os.write(p.fd, b"1")
    p.attendi(b"nome : ")
    os.write(p.fd, b"z" + prima)
    p.attendi(b"z")
    p.scritti = 0
    p.scrivi(INIZIO + b"x" * byte + FINE + b"\r", pezzo=4096)
    p.attendi(b"Riprova!!")  # one word of more than 30 bytes: asked again
    misure = p.cpu_s(), p.scritti
    os.write(p.fd, b"\x04")
    p.attendi(MENU)
    p.esci()
    return misure


def lettera_con_segni(programma, byte):
    p = Personale(programma)
    os.write(p.fd, b"1")
    p.attendi(b"nome : ")
    p.scritti = 0
    accento = "\u0301".encode()
    p.scrivi(INIZIO + b"e" + accento * (byte // len(accento)) + FINE + b"\r", pezzo=4096)
    p.attendi(b"Riprova!!")  # one word of more than 30 bytes: asked again
    misure = p.cpu_s(), p.scritti, p.picco_kb()
    os.write(p.fd, b"\x04")  # input ends: the other questions get nothing
    p.attendi(MENU)
    p.esci()
    return misure


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    programma = os.path.abspath(sys.argv[1])
    megabyte = [int(m) for m in sys.argv[2:]] or [1, 2, 4, 8]
    tipi = [
        ("segnato, a una domanda", a_una_domanda, True),
        ("non segnato, a una domanda", a_una_domanda, False),
        ("segnato, al menu", al_menu, True),
        ("non segnato, al menu", al_menu, False),
    ]
    print(f"{'incollato':28} {'MB':>4} {'secondi':>9} {'CPU s':>7} {'picco MB':>9}")
    for nome, prova, segnato in tipi:
        for mb in megabyte:
            secondi, cpu, memoria = prova(programma, mb << 20, segnato)
            print(f"{nome:28} {mb:>4} {secondi:>9.2f} {cpu:>7.2f} {memoria / 1024:>9.1f}",
                  flush=True)
    print()
    print(f"{'dove si incolla':28} {'MB':>4} {'CPU s':>7} {'scritti MB':>10}")
    for nome, prima in [("alla fine", b""), ("dopo una freccia a sinistra", b"\x1b[D"),
                        ("a Home", b"\x1b[H")]:
        for mb in megabyte:
            cpu, scritti = dove_si_incolla(programma, mb << 20, prima)
            print(f"{nome:28} {mb:>4} {cpu:>7.2f} {scritti / (1 << 20):>10.1f}", flush=True)
    print()
    print(f"{'una lettera che cresce':28} {'MB':>4} {'CPU s':>7} {'scritti MB':>10} {'picco MB':>9}")
    for mb in megabyte:
        cpu, scritti, memoria = lettera_con_segni(programma, mb << 20)
        print(f"{'segni incollati a 4 KB':28} {mb:>4} {cpu:>7.2f} {scritti / (1 << 20):>10.1f} "
              f"{memoria / 1024:>9.1f}", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
