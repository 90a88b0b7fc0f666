#!/usr/bin/env python3
"""Writes tests/tastiera/tasti_terminfo.h: every key that the terminfo database, as
Debian ships it (ncurses-base and ncurses-term), lists for common terminals,
with the bytes the terminal sends for it and what the key must do at a
question. The program reads no terminfo: the tests check its own decoder
against this table, which is committed so that the tests need no database
(the Windows build runs them under wine). Run again after a new ncurses:

    python3 tests/tastiera/genera_tasti_terminfo.py > tests/tastiera/tasti_terminfo.h

and compare the committed table with the database installed here (the test
tasti_terminfo does so; it is skipped, with the reason, where infocmp, an
entry or the same ncurses is missing):

    python3 tests/tastiera/genera_tasti_terminfo.py --confronta tests/tastiera/tasti_terminfo.h

or print only that reason, nothing when there is none (the build says it
at the end of the test command):

    python3 tests/tastiera/genera_tasti_terminfo.py --motivo tests/tastiera/tasti_terminfo.h

The keys are every string capability named k... that the entry lists,
extended ones included (infocmp -x: kUP3, kLFT5, kDC2, ...): the arrows,
Home and End, Insert and Delete, Page Up and Down, F0 to F63, the keypad's
keys (kent, ka1 ... kc3, kp5, kpADD ...), Back Tab, Begin, Find, Select and
the rest, plain and with their modifiers. Left out: what is no key that
sends an escape sequence, that is kmous (the start of a mouse report, sent
only to a program that asks for one) and values that are a single control
(kbs as DEL or BS, kspd as Ctrl-Z), which the other tests check as the
controls they are.

What a key must do, typed at an empty answer and followed by x:
- ESC O M, the keypad's Enter in application mode: end the answer;
- ESC O j .. y and ESC O X, the keypad's other keys in application mode:
  type what the same key types outside it, * + , - . / 0 .. 9 and =;
- the plain arrows, Home, End and Delete (kcub1, kcuf1, kcuu1, kcud1, khome,
  kend, kdch1): their edit;
- any other: nothing at all, the x after it typed as x.
The meaning comes from the bytes for the keypad and from the capability for
the edits, as the database names a key by where it sits: st's ka1 (upper
left of the keypad) is Home, PuTTY's kpADD sends the VT100 keypad's comma.
"""

import os
import re
import shutil
import subprocess
import sys

# Entry names in the database for xterm, rxvt-unicode, st, GNU screen, tmux,
# the Linux console, the VT220, PuTTY, Konsole, VTE (GNOME Terminal and the
# others built on it), kitty, Alacritty, mlterm and Eterm.
TERMINALI = ("xterm", "rxvt-unicode", "st", "screen", "tmux", "linux", "vt220", "putty",
             "konsole", "vte", "kitty", "alacritty", "mlterm", "Eterm")

ESCLUSE = {"kmous"}

MODIFICHE = {"kcub1": "sinistra", "kcuf1": "destra", "kcuu1": "su", "kcud1": "giu",
             "khome": "inizio", "kend": "fine", "kdch1": "cancella"}

ESC = 0x1B

SEMPLICI = {"E": 0x1B, "e": 0x1B, "n": 0x0A, "l": 0x0A, "r": 0x0D, "t": 0x09, "b": 0x08,
            "f": 0x0C, "s": 0x20, "a": 0x07, "^": 0x5E, "\\": 0x5C, ",": 0x2C, ":": 0x3A}


class Mancante(Exception):
    """What the database here lacks to compare the table with."""


def ambiente():
    # The database as installed, never a user's own (~/.terminfo, $TERMINFO).
    return {k: v for k, v in os.environ.items() if k not in ("HOME", "TERMINFO", "TERMINFO_DIRS")}


def infocmp(*argomenti):
    if shutil.which("infocmp") is None:
        raise Mancante("infocmp not found (Debian ncurses-bin)")
    esito = subprocess.run(["infocmp", *argomenti], capture_output=True, env=ambiente(),
                           check=False)
    if esito.returncode != 0:
        raise Mancante(f"infocmp {' '.join(argomenti)}: "
                       f"{esito.stderr.decode(errors='replace').strip()} "
                       "(Debian ncurses-base, ncurses-term)")
    return esito.stdout.decode("latin-1")


def valore(testo):
    """The bytes of a string capability as terminfo(5) writes them."""
    byte = bytearray()
    i = 0
    while i < len(testo):
        c = testo[i]
        if c == "^" and i + 1 < len(testo):
            byte.append(0x7F if testo[i + 1] == "?" else ord(testo[i + 1]) & 0x1F)
            i += 2
        elif c == "\\" and i + 1 < len(testo):
            d = testo[i + 1]
            if d in SEMPLICI:
                byte.append(SEMPLICI[d])
                i += 2
            elif re.match(r"[0-7]{3}", testo[i + 1:i + 4]):
                byte.append(int(testo[i + 1:i + 4], 8) or 0x80)
                i += 4
            elif d == "0":
                byte.append(0x80)  # terminfo's NUL
                i += 2
            else:
                raise ValueError(f"escape \\{d} in {testo!r}")
        else:
            byte.append(ord(c))
            i += 1
    return bytes(byte)


def tasti(terminale):
    """The entry's key capabilities: name and bytes."""
    trovati = {}
    for riga in infocmp("-1", "-x", terminale).splitlines():
        if not riga.startswith("\t") or "=" not in riga:
            continue  # the names, comments, booleans, numbers, cancelled ones
        nome, testo = riga.strip().rstrip(",").split("=", 1)
        if nome.startswith("k") and nome not in ESCLUSE:
            byte = valore(testo)
            if byte[0] == ESC:
                trovati[nome] = byte
    return trovati


def ordine(nome):
    return [int(p) if p.isdigit() else p for p in re.split(r"(\d+)", nome)]


def effetto(nome, byte):
    if len(byte) == 3 and byte[:2] == b"\x1bO":
        finale = chr(byte[2])
        if finale == "M":
            return "invio", None
        if finale == "X":
            return "carattere", "="
        if "j" <= finale <= "y":
            return "carattere", chr(byte[2] - 0x40)
    return MODIFICHE.get(nome, "nessuno"), None


def letterale(byte):
    parti = []
    for b in byte:
        if 0x20 <= b < 0x7F and chr(b) not in '"\\?':
            parti.append(chr(b))
        else:
            parti.append(f"\\{b:03o}")
    return '"' + "".join(parti) + '"'


def versione():
    return infocmp("-V").strip().split()[-1]


def tabella():
    righe_tasti = []
    for terminale in TERMINALI:
        trovati = tasti(terminale)
        for nome in sorted(trovati, key=ordine):
            byte = trovati[nome]
            fa, carattere = effetto(nome, byte)
            c = f"'{carattere}'" if carattere else "0"
            righe_tasti.append(f'    {{"{terminale}", "{nome}", {letterale(byte)}, '
                               f"Effetto::{fa}, {c}}},")
    ncurses = versione()
    righe = [
        "// Generated by tests/tastiera/genera_tasti_terminfo.py from the terminfo database of",
        "// ncurses " + ncurses + "; do not edit. Every key it lists for "
        + str(len(TERMINALI)) + " terminals:",
        "// the bytes the terminal sends, and what the key does at a question.",
        "",
        "#ifndef PERSONALE_TESTS_TASTI_TERMINFO_H_",
        "#define PERSONALE_TESTS_TASTI_TERMINFO_H_",
        "",
        "#include <array>",
        "",
        "namespace terminfo {",
        "",
        'inline constexpr const char* kVersioneNcurses = "' + ncurses + '";',
        "",
        "enum class Effetto { nessuno, carattere, invio, sinistra, destra, su, giu, inizio, fine,"
        " cancella };",
        "",
        "struct Tasto {",
        "  const char* terminale;  // the entry's name",
        "  const char* capacita;",
        "  const char* sequenza;",
        "  Effetto effetto;",
        "  char carattere;  // what a keypad key types",
        "};",
        "",
        "// clang-format off",
        f"inline constexpr std::array<Tasto, {len(righe_tasti)}> kTasti{{{{",
        *righe_tasti,
        "}};",
        "// clang-format on",
        "",
        "}  // namespace terminfo",
        "",
        "#endif  // PERSONALE_TESTS_TASTI_TERMINFO_H_",
    ]
    return "\n".join(righe) + "\n"


def impedimento(scritta):
    """Why the committed table `scritta` cannot be compared with the
    database here, with the package that would let it be; None when it can."""
    try:
        qui = versione()
        atteso = re.search(r'kVersioneNcurses = "([^"]*)"', scritta).group(1)
        if qui != atteso:
            return (f"the table comes from ncurses {atteso}, this is {qui}: "
                    "run tests/tastiera/genera_tasti_terminfo.py again")
        mancanti = []
        for terminale in TERMINALI:
            try:
                infocmp("-1", terminale)
            except Mancante:
                mancanti.append(terminale)
        if mancanti:
            return (f"no terminfo entry for {', '.join(mancanti)} "
                    "(Debian ncurses-term, or ncurses-base)")
    except Mancante as detto:
        return str(detto)
    return None


def confronta(percorso):
    """0 when the committed table is the database's here, 1 when it is not,
    77 (skipped) when the database here cannot tell."""
    with open(percorso, encoding="ascii") as f:
        scritta = f.read()
    perche = impedimento(scritta)
    if perche is not None:
        print(f"skipped: {perche}")
        return 77
    qui = versione()
    generata = tabella()
    if generata == scritta:
        print(f"{percorso} is the database of ncurses {qui}")
        return 0
    vecchie, nuove = set(scritta.splitlines()), set(generata.splitlines())
    for riga in sorted(vecchie - nuove)[:20]:
        print(f"committed only: {riga}")
    for riga in sorted(nuove - vecchie)[:20]:
        print(f"database only:  {riga}")
    print(f"{percorso} differs from the database: run tests/tastiera/genera_tasti_terminfo.py again")
    return 1


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--confronta":
        sys.exit(confronta(sys.argv[2]))
    if len(sys.argv) == 3 and sys.argv[1] == "--motivo":
        with open(sys.argv[2], encoding="ascii") as f:
            print(impedimento(f.read()) or "")
        return
    if len(sys.argv) != 1:
        sys.exit(f"usage: {sys.argv[0]} [--confronta | --motivo tests/tastiera/tasti_terminfo.h]")
    try:
        sys.stdout.write(tabella())
    except Mancante as motivo:
        sys.exit(str(motivo))


if __name__ == "__main__":
    main()
