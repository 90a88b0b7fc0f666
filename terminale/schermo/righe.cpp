// The rows of a question's line.

#include "terminale/schermo/righe.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "testo/utf8.h"

namespace terminale {
namespace {

bool asciiStampabile(unsigned char b) { return b >= 0x20 && b < 0x7f; }

// How many of the leading bytes of `pezzo` are printable ASCII, each a
// letter one column wide: looked at eight at a time, as most text is.
std::size_t corsaAscii(std::string_view pezzo) {
  constexpr std::uint64_t kUno = 0x0101010101010101U;
  constexpr std::uint64_t kAlti = kUno * 0x80U;
  std::size_t j = 0;
  while (pezzo.size() - j >= sizeof(std::uint64_t)) {
    std::uint64_t x = 0;
    std::memcpy(&x, pezzo.data() + j, sizeof x);
    // A byte below 0x20, or above 0x7E: the test may be wrong only the
    // safe way, and the bytes are then looked at one by one.
    const std::uint64_t sotto = (x - kUno * 0x20U) & ~x & kAlti;
    const std::uint64_t sopra = ((x + kUno) | x) & kAlti;
    if ((sotto | sopra) != 0) {
      break;
    }
    j += sizeof x;
  }
  while (j < pezzo.size() && asciiStampabile(static_cast<unsigned char>(pezzo[j]))) {
    ++j;
  }
  return j;
}

// A segmenter as it stands after an ASCII letter.
unicode::Segmentatore dopoUnaLetteraAscii() {
  unicode::Segmentatore segmenti;
  static_cast<void>(segmenti.unisce(unicode::Classe::altro));
  return segmenti;
}

}  // namespace

void Righe::imposta(Misure misure) {
  inizio = misure.colonnaIniziale;
  larghezza = std::max<std::size_t>(misure.colonne, 1);
  larghezze = misure.larghezze;
  inizi.assign(1, {0, 0});
  noto = daRiga(0);
}

Righe::Cammino Righe::daRiga(std::size_t riga) const {
  Cammino cammino;
  if (riga > 0) {
    // Before the row's first letter: at the end of the row before it.
    cammino.fino = inizi[riga].byte;
    cammino.punto = {riga - 1, inizi[riga].colonnaPrima};
  } else {
    cammino.punto = {0, inizio};
  }
  cammino.lettera.da = cammino.fino;
  cammino.lettera.prima = cammino.punto;
  return cammino;
}

void Righe::cambiatoDa(std::size_t da) {
  if (da >= noto.fino) {
    return;  // added at the end: the walk goes on from there, its letter too
  }
  if (da > noto.lettera.da) {
    // Inside the last letter: from its start.
    while (inizi.size() > 1 && inizi.back().byte >= noto.lettera.da) {
      inizi.pop_back();
    }
    const Lettera lettera = noto.lettera;
    noto = Cammino{};
    noto.fino = lettera.da;
    noto.punto = lettera.prima;
    noto.lettera.da = lettera.da;
    noto.lettera.prima = lettera.prima;
    return;
  }
  // From the last row that starts before the change: the letters before
  // it are as they were, and so is its first.
  const auto dopo = std::lower_bound(inizi.begin(), inizi.end(), da,
                                     [](const Inizio& a, std::size_t b) { return a.byte < b; });
  const std::size_t riga = da == 0 ? 0 : static_cast<std::size_t>(dopo - inizi.begin()) - 1;
  noto = daRiga(riga);
  inizi.resize(std::max<std::size_t>(riga, 1));
}

void Righe::metti(std::string_view testo, Cammino& cammino, std::size_t i,
                  std::vector<Inizio>* nuovi) const {
  char32_t c = 0;
  std::size_t n = utf8::carattere(testo, i, c);
  // A byte that is not UTF-8 is a letter of its own, a column wide.
  const bool valido = n > 0;
  n = valido ? n : 1;
  Lettera& lettera = cammino.lettera;
  if (!lettera.segmenti.unisce(valido ? unicode::classe(c) : unicode::Classe::controllo)) {
    lettera.da = i;
    lettera.prima = cammino.punto;
    lettera.colonne = {};
    lettera.intera = false;
  }
  lettera.colonne.aggiungi(valido ? c : U'\uFFFD');
  const Larghezze::Disposizione disposta =
      larghezze->disposizione(lettera.colonne, testo.substr(lettera.da, i + n - lettera.da));
  if (disposta.intera) {
    // One block, laid out again from where it started as it grows.
    if (nuovi != nullptr) {
      while (nuovi->size() > 1 && nuovi->back().byte >= lettera.da) {
        nuovi->pop_back();
      }
    }
    cammino.punto = lettera.prima;
    colloca(cammino.punto, lettera.da, disposta, nuovi);
    lettera.intera = true;
  } else {
    const std::size_t colonne = valido ? unicode::larghezza(c) : 1;
    colloca(cammino.punto, i, {colonne, colonne, false}, nuovi);
  }
  cammino.fino = i + n;
}

void Righe::colloca(Punto& p, std::size_t byte, Larghezze::Disposizione disposta,
                    std::vector<Inizio>* nuovi) const {
  if (disposta.spazio > 0 && p.colonna > 0 && p.colonna + disposta.spazio > larghezza) {
    if (nuovi != nullptr) {
      nuovi->push_back({byte, p.colonna});
    }
    p = {p.riga + 1, 0};
  }
  p.colonna += disposta.colonne;
}

void Righe::cammina(std::string_view testo, Cammino& cammino, std::size_t fino, std::size_t riga,
                    std::vector<Inizio>* nuovi) const {
  while (cammino.fino < fino && cammino.punto.riga < riga) {
    const std::size_t i = cammino.fino;
    // A run of printable ASCII letters, each a letter of its own one
    // column wide (unless a prefix sign joins the first to it), is laid
    // out at once, but for its last letter, which a mark after it may
    // join.
    if (!asciiStampabile(static_cast<unsigned char>(testo[i])) ||
        cammino.lettera.segmenti.ultima() == unicode::Classe::prefisso) {
      metti(testo, cammino, i, nuovi);
      continue;
    }
    Punto& p = cammino.punto;
    std::size_t finoA = fino;
    if (riga != kNessuna) {
      // Up to the first letter of row `riga`, and no further.
      const std::size_t spazio = p.colonna < larghezza ? larghezza - p.colonna : 0;
      finoA = std::min(fino, i + spazio + (riga - p.riga - 1) * larghezza + 1);
    }
    const std::size_t n = corsaAscii(testo.substr(i, finoA - i));
    std::size_t s = i;
    std::size_t restanti = n - 1;
    if (restanti > 0 && p.colonna < larghezza) {
      const std::size_t qui = std::min(restanti, larghezza - p.colonna);
      p.colonna += qui;
      s += qui;
      restanti -= qui;
    }
    while (restanti > 0) {
      if (nuovi != nullptr) {
        nuovi->push_back({s, p.colonna});
      }
      const std::size_t qui = std::min(restanti, larghezza);
      p = {p.riga + 1, qui};
      s += qui;
      restanti -= qui;
    }
    if (n > 1) {
      cammino.fino = s;
      cammino.lettera.segmenti = dopoUnaLetteraAscii();
    }
    metti(testo, cammino, cammino.fino, nuovi);
  }
}

void Righe::avanza(std::string_view testo, std::size_t fino, std::size_t riga) const {
  cammina(testo, noto, fino, riga, &inizi);
}

Punto Righe::dopo(std::string_view testo, std::size_t indice) const {
  if (indice >= noto.fino) {
    avanza(testo, indice, kNessuna);
    return noto.punto;
  }
  if (indice == 0) {
    return {0, inizio};
  }
  // Within the rows known: from the start of the row that holds the byte
  // before `indice`.
  const auto dopo = std::upper_bound(inizi.begin(), inizi.end(), indice - 1,
                                     [](std::size_t a, const Inizio& b) { return a < b.byte; });
  Cammino cammino = daRiga(static_cast<std::size_t>(dopo - inizi.begin()) - 1);
  cammina(testo, cammino, indice, kNessuna, nullptr);
  return cammino.punto;
}

Punto Righe::cella(std::string_view testo, std::size_t indice) const {
  const Punto p = dopo(testo, indice);
  // The room the letter at `indice` needs: its first character's, or the
  // whole letter's where it is one block. Its characters past the first
  // few change nothing of it.
  constexpr int kCaratteri = 64;
  std::size_t spazio = 1;
  unicode::Segmentatore segmenti;
  unicode::ColonneLettera colonne;
  std::size_t i = indice;
  std::size_t primo = 0;
  for (int k = 0; k < kCaratteri && i < testo.size(); ++k) {
    char32_t c = 0;
    const std::size_t n = utf8::carattere(testo, i, c);
    if (n == 0 || (segmenti.unisce(unicode::classe(c)) != (i > indice))) {
      break;
    }
    colonne.aggiungi(c);
    primo = i == indice ? unicode::larghezza(c) : primo;
    i += n;
  }
  if (i > indice) {
    const Larghezze::Disposizione disposta =
        larghezze->disposizione(colonne, testo.substr(indice, i - indice));
    spazio = std::max<std::size_t>(disposta.intera ? disposta.spazio : primo, 1);
  }
  return p.colonna > 0 && p.colonna + spazio > larghezza ? Punto{p.riga + 1, 0} : p;
}

std::size_t Righe::inizioRiga(std::string_view testo, std::size_t riga) const {
  if (riga >= inizi.size() && noto.fino < testo.size()) {
    avanza(testo, testo.size(), riga);
  }
  return riga < inizi.size() ? inizi[riga].byte : kNessuna;
}

}  // namespace terminale
