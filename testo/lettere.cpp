// Extended grapheme clusters, by the rules of UAX #29 (Unicode 15), on the
// classes generated from utf8proc (unicode_dati.h).

#include "testo/lettere.h"

#include <algorithm>
#include <tuple>

#include "testo/unicode_dati.h"
#include "testo/utf8.h"

namespace unicode {
namespace {

bool fra(Classe c, std::initializer_list<Classe> classi) {
  return std::find(classi.begin(), classi.end(), c) != classi.end();
}

// Whether a and b, one after the other, stay in one letter, after
// `regionali` regional indicators, or an emoji, marks and a ZWJ.
bool uniti(Classe a, Classe b, int regionali, bool zwjDopoUnEmoji) {
  using enum Classe;
  if (a == cr && b == lf) {
    return true;  // GB3
  }
  if (fra(a, {controllo, cr, lf}) || fra(b, {controllo, cr, lf})) {
    return false;  // GB4, GB5
  }
  if ((a == l && fra(b, {l, v, lv, lvt})) || (fra(a, {lv, v}) && fra(b, {v, t})) ||
      (fra(a, {lvt, t}) && b == t)) {
    return true;  // GB6, GB7, GB8: Hangul syllables
  }
  if (fra(b, {estende, zwj, segnoSpaziatura}) || a == prefisso) {
    return true;  // GB9, GB9a, GB9b
  }
  if (a == zwj && b == pittografico && zwjDopoUnEmoji) {
    return true;  // GB11: emoji joined by ZWJ
  }
  return a == regionale && b == regionale && regionali % 2 == 1;  // GB12, GB13
}

}  // namespace

bool Segmentatore::unisce(Classe dopo) {
  using enum Classe;
  const bool unita = iniziato && uniti(prima, dopo, regionali, zwjDopoUnEmoji);
  if (!unita) {
    regionali = 0;
    inUnEmoji = false;
    zwjDopoUnEmoji = false;
  }
  iniziato = true;
  prima = dopo;
  regionali = dopo == regionale ? regionali + 1 : 0;
  zwjDopoUnEmoji = dopo == zwj && inUnEmoji;
  inUnEmoji = dopo == pittografico || (dopo == estende && inUnEmoji);
  return unita;
}

Classe classe(char32_t codice) {
  const auto& classi = dati::kClassi;
  const auto* const trovata =
      std::lower_bound(classi.begin(), classi.end(), codice,
                       [](const auto& corsa, char32_t c) { return std::get<1>(corsa) < c; });
  return trovata != classi.end() && std::get<0>(*trovata) <= codice ? std::get<2>(*trovata)
                                                                    : Classe::altro;
}

std::size_t fineLettera(std::string_view testo, std::size_t inizio) {
  Segmentatore segmenti;
  std::size_t i = inizio;
  while (i < testo.size()) {
    char32_t c = 0;
    const std::size_t n = utf8::carattere(testo, i, c);
    if (n == 0) {
      return i == inizio ? i + 1 : i;  // a byte that is not UTF-8 is a letter of its own
    }
    if (!segmenti.unisce(classe(c)) && i > inizio) {
      break;
    }
    i += n;
  }
  return i;
}

std::size_t inizioLettera(std::string_view testo, std::size_t fine) {
  return inizioLetteraEntro(testo, fine, fine);
}

std::size_t inizioLetteraEntro(std::string_view testo, std::size_t fine, std::size_t limite) {
  // Back to a code point that no rule joins to what comes before it (a
  // plain character or a control not after a prefix or CR), then forward.
  std::size_t sicuro = fine - 1;
  while (sicuro > 0) {
    if (fine - sicuro > limite) {
      return kNessuno;
    }
    char32_t c = 0;
    if (!utf8::continuazione(utf8::byteA(testo, sicuro)) && utf8::carattere(testo, sicuro, c) > 0 &&
        (classe(c) == Classe::altro || classe(c) == Classe::controllo)) {
      const std::size_t prima = utf8::inizioCarattere(testo, sicuro - 1);
      char32_t p = 0;
      if (utf8::carattere(testo, prima, p) == 0 ||
          (classe(p) != Classe::prefisso && classe(p) != Classe::cr)) {
        break;
      }
    }
    --sicuro;
  }
  std::size_t inizio = sicuro;
  for (std::size_t i = sicuro; i < fine;) {
    inizio = i;
    i = fineLettera(testo, i);
  }
  return inizio;
}

}  // namespace unicode
