#!/usr/bin/env python3
"""Writes testo/unicode_dati.h from Unicode's data as utf8proc knows it
(Debian: libutf8proc-dev): the columns each code point takes on a terminal,
and its class for telling where one letter (an extended grapheme cluster)
ends and the next begins.

The tables are committed, so that no build needs the library; the test
test_unicode compares them with the library for every code point wherever
the library installed is the one they were generated from (it skips
elsewhere). Run again after a new utf8proc:

    python3 testo/genera_unicode.py > testo/unicode_dati.h

The data is read by testo/genera_unicode.c, compiled here against
utf8proc.h with the system's C compiler (CC, or cc); the Unicode version
each code point was assigned in, from DerivedAge.txt of the same Unicode
(Debian: unicode-data, /usr/share/unicode), or the file named by the
option --eta.

Where terminals draw otherwise than utf8proc_charwidth, the table follows
what xterm and libvterm draw (both from Markus Kuhn's wcwidth rules):
- spacing combining marks (category Mc, such as the Devanagari vowel sign
  U+093F) take one column: utf8proc says 0;
- the Hangul jamo vowels and finals U+1160 to U+11FF take none, as they join
  the syllable before them: utf8proc says 1;
- the prefix signs that are format characters (category Cf that begin a
  letter: the Arabic number signs U+0600 to U+0605, U+06DD, U+070F, ...)
  take one column, as xterm and tmux draw them: utf8proc says 0.
"""

import os
import pathlib
import shlex
import subprocess
import sys
import tempfile

# utf8proc's boundclass, as the classes of the letter rules (testo/lettere.h):
# the legacy emoji classes are what Unicode 11 made of them.
CLASSI = {
    "OTHER": "altro", "CR": "cr", "LF": "lf", "CONTROL": "controllo", "EXTEND": "estende",
    "L": "l", "V": "v", "T": "t", "LV": "lv", "LVT": "lvt", "REGIONAL_INDICATOR": "regionale",
    "SPACINGMARK": "segnoSpaziatura", "PREPEND": "prefisso", "ZWJ": "zwj",
    "E_BASE": "altro", "E_MODIFIER": "estende", "GLUE_AFTER_ZWJ": "altro", "E_BASE_GAZ": "altro",
    "EXTENDED_PICTOGRAPHIC": "pittografico", "E_ZWG": "pittografico",
}

# Code points assigned from this Unicode on are new to many terminals in
# use: drawn by some, not at all or a column wide by others.
UNICODE_RECENTE = (13, 0)
ETA = "/usr/share/unicode/DerivedAge.txt"

# The first Unicode whose letter rules testo/lettere.cpp does not follow:
# 15.1 joins Indic conjuncts (consonant, virama, consonant) into one letter
# (rule GB9c, property Indic_Conjunct_Break).
UNICODE_CON_CONGIUNTI = (15, 1)


def larghezza_per_terminale(codice, larghezza, categoria, classe):
    if 0x1160 <= codice <= 0x11FF:
        return 0
    if larghezza == 0 and (categoria == "Mc" or (categoria == "Cf" and classe == "PREPEND")):
        return 1
    return larghezza


def proprieta():
    """utf8proc's version, its Unicode version, and the runs of code points
    alike in width, category and boundary class, from genera_unicode.c."""
    sorgente = pathlib.Path(__file__).with_name("genera_unicode.c")
    compilatore = shlex.split(os.environ.get("CC", "cc"))
    with tempfile.TemporaryDirectory() as cartella:
        programma = os.path.join(cartella, "genera_unicode")
        try:
            subprocess.run(compilatore + ["-O1", "-o", programma, str(sorgente), "-lutf8proc"],
                           check=True)
        except (OSError, subprocess.CalledProcessError) as errore:
            sys.exit(f"genera_unicode.py: {sorgente.name} not built against utf8proc.h "
                     f"(Debian libutf8proc-dev): {errore}")
        uscita = subprocess.run([programma], check=True, stdout=subprocess.PIPE,
                                text=True).stdout
    righe = uscita.splitlines()
    corse = []
    for riga in righe[2:]:
        primo, ultimo, larghezza, categoria, classe = riga.split()
        corse.append((int(primo, 16), int(ultimo, 16), int(larghezza), categoria, classe))
    return righe[0], righe[1], corse


def eta(percorso, unicode):
    """For each code point, whether it was assigned in UNICODE_RECENTE or
    later, from DerivedAge.txt of the tables' own Unicode."""
    recenti = [False] * 0x110000
    try:
        with open(percorso, encoding="utf-8") as file:
            righe = file.read().splitlines()
    except OSError as errore:
        sys.exit(f"genera_unicode.py: {percorso} not read (Debian unicode-data): {errore}")
    if not righe or righe[0] != f"# DerivedAge-{unicode}.txt":
        sys.exit(f"genera_unicode.py: {percorso} is not DerivedAge.txt of Unicode {unicode}")
    for riga in righe:
        dati = riga.split("#")[0].strip()
        if not dati:
            continue
        codici, versione = (campo.strip() for campo in dati.split(";"))
        primo, _, ultimo = codici.partition("..")
        if tuple(int(n) for n in versione.split(".")) >= UNICODE_RECENTE:
            for codice in range(int(primo, 16), int(ultimo or primo, 16) + 1):
                recenti[codice] = True
    return recenti


def intervalli(valori, valore):
    """The runs of code points whose value is `valore`."""
    inizio = None
    for codice, v in enumerate(valori + [None]):
        if v == valore and inizio is None:
            inizio = codice
        elif v != valore and inizio is not None:
            yield inizio, codice - 1
            inizio = None


def corse_di(valori):
    """The runs of code points of one value, but for "altro"."""
    inizio = 0
    for codice in range(1, len(valori) + 1):
        if codice == len(valori) or valori[codice] != valori[inizio]:
            if valori[inizio] != "altro":
                yield inizio, codice - 1, valori[inizio]
            inizio = codice


def main():
    percorso = sys.argv[sys.argv.index("--eta") + 1] if "--eta" in sys.argv else ETA
    versione, unicode, corse = proprieta()
    recenti = eta(percorso, unicode)
    larghezze = []
    classi = []
    assegnati = []
    for primo, ultimo, larghezza, categoria, classe in corse:
        if classe not in CLASSI:
            sys.exit(f"genera_unicode.py: utf8proc {versione} has the boundary class {classe}, "
                     "which the letter rules (testo/lettere.cpp) do not know")
        for codice in range(primo, ultimo + 1):
            larghezze.append(larghezza_per_terminale(codice, larghezza, categoria, classe))
            classi.append(CLASSI[classe])
            assegnati.append(categoria != "Cn")
    if tuple(int(n) for n in unicode.split(".")[:2]) >= UNICODE_CON_CONGIUNTI:
        print(f"genera_unicode.py: warning: Unicode {unicode} joins Indic conjuncts into one "
              "letter (rule GB9c, Indic_Conjunct_Break), which testo/lettere.cpp does not do: "
              "add the rule there, and the property to the tables", file=sys.stderr)
    righe = [
        "// Generated by testo/genera_unicode.py from utf8proc " + versione + "; do not edit.",
        "// The columns a code point takes on a terminal (the runs of width 0 and of",
        "// width 2; every other code point takes 1), the code points this Unicode",
        "// does not assign (category Cn), those assigned in Unicode "
        f"{UNICODE_RECENTE[0]}.{UNICODE_RECENTE[1]} or later,",
        "// and the classes of the letter rules (the runs of each; every other code",
        "// point is Classe::altro).",
        "",
        "#ifndef PERSONALE_TESTO_UNICODE_DATI_H_",
        "#define PERSONALE_TESTO_UNICODE_DATI_H_",
        "",
        "#include <array>",
        "#include <tuple>",
        "#include <utility>",
        "",
        '#include "testo/classe.h"',
        "",
        "namespace unicode::dati {",
        "",
        'inline constexpr const char* kVersioneUtf8proc = "' + versione + '";',
        'inline constexpr const char* kVersioneUnicode = "' + unicode + '";',
        "inline constexpr int kUnicodeRecente = "
        f"{UNICODE_RECENTE[0] * 100 + UNICODE_RECENTE[1]};  // 13.0 as 1300",
        "",
        "// clang-format off",
    ]
    for nome_tabella, valori, valore in (("kLarghezzaZero", larghezze, 0),
                                         ("kLarghezzaDue", larghezze, 2),
                                         ("kNonAssegnati", assegnati, False),
                                         ("kRecenti", recenti, True)):
        runs = list(intervalli(valori, valore))
        righe.append("")
        righe.append(f"inline constexpr std::array<std::pair<char32_t, char32_t>, {len(runs)}> "
                     f"{nome_tabella}{{{{")
        for a, b in runs:
            righe.append(f"    {{0x{a:04X}, 0x{b:04X}}},")
        righe.append("}};")
    runs = list(corse_di(classi))
    righe.append("")
    righe.append(f"inline constexpr std::array<std::tuple<char32_t, char32_t, Classe>, {len(runs)}> "
                 "kClassi{{")
    for a, b, classe in runs:
        righe.append(f"    {{0x{a:04X}, 0x{b:04X}, Classe::{classe}}},")
    righe.append("}};")
    righe += ["// clang-format on", "", "}  // namespace unicode::dati", "",
              "#endif  // PERSONALE_TESTO_UNICODE_DATI_H_"]
    sys.stdout.write("\n".join(righe) + "\n")


if __name__ == "__main__":
    main()
