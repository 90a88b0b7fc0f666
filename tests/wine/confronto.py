#!/usr/bin/env python3
"""personale.exe under wine against the Linux personale, screen by screen.

Both programs run in terminals of the same size (tmux panes of 80x24). The
same keys and words go to both, and after every step the two rendered
screens (tmux capture-pane) must be the same, line for line.

A step waits for a state that only its own keys can produce: a screen that
was not there before them, or text that each program wrote after them (every
pane's output is recorded), such as the menu drawn again after a key that is
no choice. A key sent before the program has taken the previous one could
otherwise arrive with it, and a key that comes with another is dropped.

What wine itself does differently, and this test therefore leaves alone:
- wine turns Ctrl-C into a Unix signal to its own processes, so Ctrl-C at a
  key wait is not compared;
- a console program that wine starts with "<" gets a null keyboard, so words
  from a file go through "wine cmd /c" and its own redirection;
- after a lone Esc, the Linux program takes what follows within half a
  second as the rest of that key (a sequence split by a slow link): the
  steps after an Esc wait that long, as a person's next key would.

Usage: confronto.py LINUX_PROGRAM WINDOWS_PROGRAM
The wine prefix is PERSONALE_WINEPREFIX, never the WINEPREFIX of other tests.
Exit status 77 (skipped) when tmux or wine is missing.
"""

import itertools
import os
import shutil
import subprocess
import sys
import tempfile
import time

COLONNE, RIGHE = 80, 24
SALTATO = 77
ATTESA_LINUX_S = 10
ATTESA_WINDOWS_S = 30
AVVIO_WINDOWS_S = 30  # a wine start that draws nothing by then is retried once
# Every pane gets a tmux server of its own name: a new server under the name
# of one still shutting down would refuse the new session.
NUMERI = itertools.count(1)


class Terminale:
    """A program in a tmux pane of its own server."""

    def __init__(self, nome, comando, ambiente, cartella):
        self.socket = f"personale-{os.getpid()}-{next(NUMERI)}-{nome}"
        self.nome = nome
        self.ambiente = ambiente
        self.comando = comando
        self.registro = os.path.join(cartella, f"{nome}.uscita")
        via = os.path.join(cartella, f"{nome}.via")
        # The program starts only once its output is recorded. The pane stays
        # after the program ends, with its status.
        self._tmux("new-session", "-d", "-s", "t", "-x", str(COLONNE), "-y", str(RIGHE),
                   f"while [ ! -e '{via}' ]; do sleep 0.01; done; {comando}; "
                   f"echo \"FINE $?\"; sleep 600")
        self._tmux("pipe-pane", "-t", "t", f"cat > '{self.registro}'")
        open(via, "w").close()

    def scritto(self):
        """Everything the pane's program has written so far."""
        try:
            with open(self.registro, "rb") as f:
                return f.read().decode("utf-8", "replace")
        except FileNotFoundError:
            return ""

    def _tmux(self, *argomenti):
        return subprocess.run(["tmux", "-L", self.socket, "-f", "/dev/null", *argomenti],
                              env=self.ambiente, check=True, capture_output=True,
                              text=True).stdout

    def schermo(self):
        righe = self._tmux("capture-pane", "-p", "-t", "t").split("\n")
        righe = [r.rstrip() for r in righe]
        while righe and not righe[-1]:
            righe.pop()
        return "\n".join(righe)

    def invia(self, *tasti, letterale=False):
        self._tmux("send-keys", "-t", "t", *(["-l"] if letterale else []), "--", *tasti)

    def attendi(self, condizione, limite_s, cosa):
        fine = time.monotonic() + limite_s
        while True:
            schermo = self.schermo()
            if condizione(schermo):
                return schermo
            if time.monotonic() > fine:
                raise AssertionError(f"{self.nome}: dopo {limite_s} s ancora senza {cosa}; "
                                     f"schermo:\n{schermo}")
            time.sleep(0.02)

    def chiudi(self):
        subprocess.run(["tmux", "-L", self.socket, "kill-server"], env=self.ambiente,
                       capture_output=True)


def menu_visibile(schermo):
    return "e - esci" in schermo


class Confronto:
    def __init__(self, linux, windows):
        self.linux = linux
        self.windows = windows
        self.passi = 0

    def passo(self, descrizione, tasti=(), parole=None, condizione=menu_visibile, scritto=None,
              pausa_s=0):
        """Sends the same input to both, waits on each until `condizione`
        holds on its screen and `scritto` (if any) is in what it wrote after
        the input, and compares the rendered screens."""
        self.passi += 1
        inizio = {}
        for t in (self.linux, self.windows):
            inizio[t] = len(t.scritto())
            if tasti:
                t.invia(*tasti)
            if parole is not None:
                # The words and their Enter in one write, as a paste.
                t.invia(parole + "\r", letterale=True)

        def dopo(t):
            if scritto is None:
                return lambda: True
            return lambda: scritto in t.scritto()[inizio[t]:]

        scritto_l = dopo(self.linux)
        schermo_l = self.linux.attendi(lambda s: condizione(s) and scritto_l(), ATTESA_LINUX_S,
                                       descrizione)
        scritto_w = dopo(self.windows)
        fine = time.monotonic() + ATTESA_WINDOWS_S
        while True:
            schermo_w = self.windows.schermo()
            if schermo_w == schermo_l and scritto_w():
                break
            if time.monotonic() > fine:
                mancante = "" if scritto_w() else f" (ancora senza {scritto!r})"
                raise AssertionError(
                    f"passo {self.passi} ({descrizione}): gli schermi differiscono{mancante}\n"
                    f"--- Linux\n{schermo_l}\n--- Windows (wine)\n{schermo_w}\n---")
            time.sleep(0.02)
        if pausa_s:
            time.sleep(pausa_s)
        print(f"ok {self.passi}: {descrizione}", flush=True)


def prepara_wine(ambiente):
    """A prefix of our own, made once, and its server kept for the run."""
    prefisso = ambiente["WINEPREFIX"]
    if not os.path.exists(os.path.join(prefisso, "system.reg")):
        subprocess.run(["wineboot", "-i"], env=ambiente, check=True, capture_output=True,
                       timeout=300)
    # A server still running (the one wineboot started lingers) would turn
    # the persistent one away: it is waited for first.
    subprocess.run(["wineserver", "-w"], env=ambiente, check=True, timeout=60)
    subprocess.run(["wineserver", "-p"], env=ambiente, check=True, timeout=60)


def avvia_windows(comando, ambiente, cartella, pronto=menu_visibile, cosa="il primo menu"):
    for tentativo in (1, 2):
        t = Terminale(f"windows{tentativo}", comando, ambiente, cartella)
        try:
            t.attendi(pronto, AVVIO_WINDOWS_S, cosa)
            return t
        except AssertionError:
            t.chiudi()
            if tentativo == 2:
                raise
            print("wine non ha disegnato nulla in 30 s: secondo avvio", flush=True)
    raise AssertionError("unreachable")


def sessione(linux_cmd, windows_cmd, ambiente, svolgi):
    with tempfile.TemporaryDirectory() as cartella:
        linux = Terminale("linux", linux_cmd, ambiente, cartella)
        windows = None
        try:
            linux.attendi(menu_visibile, ATTESA_LINUX_S, "il primo menu")
            windows = avvia_windows(windows_cmd, ambiente, cartella)
            svolgi(Confronto(linux, windows))
        finally:
            linux.chiudi()
            if windows:
                windows.chiudi()


def sessione_senza_menu(linux_cmd, windows_cmd, ambiente):
    """Both runs end by themselves; their whole screens must be the same."""
    finito = lambda s: "FINE" in s
    with tempfile.TemporaryDirectory() as cartella:
        linux = Terminale("linux", linux_cmd, ambiente, cartella)
        windows = None
        try:
            schermo_l = linux.attendi(finito, ATTESA_LINUX_S, "la fine")
            windows = avvia_windows(windows_cmd, ambiente, cartella, finito, "la fine")
            schermo_w = windows.schermo()
            if schermo_l != schermo_w:
                raise AssertionError(f"{linux_cmd}: gli schermi differiscono\n--- Linux\n"
                                     f"{schermo_l}\n--- Windows (wine)\n{schermo_w}\n---")
            print(f"ok: {linux_cmd}", flush=True)
        finally:
            linux.chiudi()
            if windows:
                windows.chiudi()


def dialogo(c):
    nota = lambda s: "Aggiungere prima il manager!!" in s
    c.passo("il menu")
    c.passo("2 prima del manager: l'avviso e la pausa", ["2"], condizione=nota)
    c.passo("F5 alla pausa la chiude", ["F5"],
            condizione=lambda s: menu_visibile(s) and not nota(s))
    c.passo("3 prima del manager", ["3"], condizione=nota)
    c.passo("Esc alla pausa la chiude", ["Escape"],
            condizione=lambda s: menu_visibile(s) and not nota(s), pausa_s=0.6)
    # A key that is no choice draws the menu again: that drawing, not the
    # menu already on the screen, tells that the key was taken.
    ridisegnato = "e - esci"
    c.passo("Alt-3 al menu non e' una scelta", ["M-3"], scritto=ridisegnato)
    for tasto in ("Up", "Down", "Left", "Home", "End"):
        c.passo(f"{tasto} al menu non e' una scelta", [tasto], scritto=ridisegnato)
    # A letter whose code is 0xE0 in some code pages (a, O accented, alpha)
    # is one key that is no choice, and swallows no key after it.
    for lettera in ("à", "Ó", "α"):
        c.passo(f"{lettera} al menu non e' una scelta", [lettera], scritto=ridisegnato)
    c.passo("2 dopo i tasti ignorati: l'avviso", ["2"], condizione=nota)
    c.passo("la pausa", ["x"], condizione=lambda s: not nota(s))
    # Two 1s in a burst: the second came unseen during the key wait and must
    # not become the start of the first name.
    c.passo("1 due volte di fila: il nome", ["11"], condizione=lambda s: "nome :" in s)
    c.passo("due parole su una riga", parole="Niccolò Bianchi",
            condizione=lambda s: "eta' :" in s)
    c.passo("eta' rifiutate", parole="-5 4a 5O",
            condizione=lambda s: s.count("Ripeti!!") == 3)
    c.passo("eta' accettata", parole="050", condizione=lambda s: "dipartimento :" in s)
    accentata = "Niccolò" + "à" * 16  # 39 bytes of UTF-8: refused
    c.passo("parola accentata troppo lunga", parole=accentata,
            condizione=lambda s: "Riprova!!" in s)
    c.passo("parola accentata", parole="Łódź€", condizione=lambda s: "stipendio :" in s)
    # An entry starts under the menu: it has ended when the menu is drawn
    # again on a cleared screen, without its heading.
    fatto = lambda s: menu_visibile(s) and "Inserimento" not in s
    c.passo("stipendio e livello", parole="3000.5 Quadro", condizione=fatto)
    c.passo("impiegato 1", ["2"], condizione=lambda s: "nome :" in s)
    # Pasted answers with one line more: that line is words for the next
    # question asked, the next employee's first name, and never a menu key.
    # Text that reaches a key wait ends only after a quiet gap: the next key
    # comes later, as a person's would.
    c.passo("risposte incollate e una riga in piu'",
            parole="Nome1\rCognome1\r21\rReparto1\r100.5\rNome2", condizione=fatto, pausa_s=0.3)
    c.passo("impiegato 2: il nome era gia' scritto", ["2"],
            condizione=lambda s: "nome : Nome2" in s and "cognome :" in s)
    # The keys of a shell prompt edit the word being typed.
    c.passo("una parola corretta con la freccia a sinistra",
            ["Cognme2", "Left", "Left", "Left", "o", "Enter"], condizione=lambda s: "eta' :" in s)
    c.passo("freccia su: la risposta precedente", ["Up"],
            condizione=lambda s: "eta' : Cognome2" in s)
    c.passo("Ctrl-U e l'eta'", ["C-u", "22", "Enter"], condizione=lambda s: "dipartimento :" in s)
    # A letter whose width terminals disagree on is measured as it is
    # drawn, on Linux asking the terminal, on Windows asking the console:
    # typed before it after the cursor moved back, the same line shown.
    c.passo("un segno di prefisso arabo, poi una lettera prima di lui",
            ["Rep\u06001o", "Left", "Left", "X"],
            condizione=lambda s: "RepX" in s)
    c.passo("dati dell'impiegato 2", ["Enter"], parole="200.5", condizione=fatto)
    # Lines pasted at the menu choose nothing: the next entry takes them.
    c.passo("risposte incollate al menu", parole="Nome3\rCognome3\r23\rReparto3\r300.5",
            condizione=menu_visibile, pausa_s=0.3)
    c.passo("impiegato 3 dalle righe incollate", ["2"], scritto="300.5", condizione=fatto)
    for i in range(4, 7):
        c.passo(f"impiegato {i}", ["2"], condizione=lambda s: "nome :" in s)
        c.passo(f"dati dell'impiegato {i}", parole=f"Nome{i} Cognome{i} 2{i} Reparto{i} {i}00.5",
                condizione=fatto)
    c.passo("la visualizzazione", ["3"], condizione=lambda s: "dipendente 5" in s)
    c.passo("la pausa dopo la visualizzazione", ["F5"], condizione=menu_visibile)
    c.passo("1 di nuovo: gia' inserito", ["1"], condizione=lambda s: "gia' inserito" in s)
    c.passo("la pausa", ["Escape"], condizione=lambda s: "gia'" not in s, pausa_s=0.6)
    c.passo("e", ["e"], condizione=lambda s: "FINE" in s)


def parole_da_file():
    def svolgi(c):
        c.passo("il menu")
        # The menu after the entry looks like the one before it: the entry's
        # last question, written after the key, tells them apart.
        c.passo("1 con le parole dal file", ["1"], scritto="livello",
                condizione=lambda s: menu_visibile(s) and "livello" not in s)
        c.passo("la visualizzazione", ["3"], condizione=lambda s: "gruppo : 0" in s)
        c.passo("la pausa", ["x"])
        c.passo("e", ["e"], condizione=lambda s: "FINE" in s)
    return svolgi


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    linux, windows = (os.path.abspath(p) for p in sys.argv[1:])
    for strumento in ("tmux", "wine", "wineserver", "wineboot"):
        if shutil.which(strumento) is None:
            print(f"saltato: {strumento} non e' installato")
            return SALTATO
    ambiente = dict(os.environ)
    # A prefix of its own, whose server it may stop at the end: the unit tests
    # under wine use another one meanwhile.
    ambiente["WINEPREFIX"] = os.environ.get("PERSONALE_WINEPREFIX") or os.path.join(
        tempfile.gettempdir(), f"personale-wine-confronto-{os.getuid()}")
    ambiente.update({"LC_ALL": "C.UTF-8", "WINEDEBUG": "-all", "WINEDLLOVERRIDES": "mscoree,mshtml="})
    prepara_wine(ambiente)
    try:
        sessione(linux, f"wine {windows}", ambiente, dialogo)
        with tempfile.TemporaryDirectory() as cartella:
            file_parole = os.path.join(cartella, "parole.txt")
            with open(file_parole, "wb") as f:
                # A 0x1A byte is a byte like any other, not the end of the file.
                f.write("Anna Bianchi\n50 Dire\x1azione 3000.5 Quadro\n".encode())
            percorso = lambda p: subprocess.run(["winepath", "-w", p], env=ambiente, check=True,
                                                capture_output=True, text=True).stdout.strip()
            sessione(f"{linux} < {file_parole}",
                     f"wine cmd /c '{percorso(windows)} < {percorso(file_parole)}'", ambiente,
                     parole_da_file())
        # Output that cannot be written: a message on standard error, status 1.
        sessione_senza_menu(f"{linux} > /dev/full", f"wine {windows} > /dev/full", ambiente)
    finally:
        # The prefix is this test's own: no other test talks to its server.
        subprocess.run(["wineserver", "-k"], env=ambiente, capture_output=True)
        subprocess.run(["wineserver", "-w"], env=ambiente, capture_output=True, timeout=60)
    print("schermi uguali a ogni passo")
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except (AssertionError, subprocess.SubprocessError) as errore:
        print(f"FALLITO: {errore}")
        sys.exit(1)
