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

// What the rules need to know of the letter so far.
struct Stato {
  int regionali = 0;          // regional indicators just before
  bool pittografico = false;  // an emoji, then marks only
  bool zwjDopoEmoji = false;  // an emoji, marks, then ZWJ
};

// Whether a and b, one after the other, stay in one letter.
bool uniti(Classe a, Classe b, const Stato& s) {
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
  if (a == zwj && b == pittografico && s.zwjDopoEmoji) {
    return true;  // GB11: emoji joined by ZWJ
  }
  return a == regionale && b == regionale && s.regionali % 2 == 1;  // GB12, GB13
}

void avanza(Stato& s, Classe c) {
  using enum Classe;
  s.regionali = c == regionale ? s.regionali + 1 : 0;
  s.zwjDopoEmoji = c == zwj && s.pittografico;
  s.pittografico = c == pittografico || (c == estende && s.pittografico);
}

}  // namespace

Classe classe(char32_t codice) {
  const auto& classi = dati::kClassi;
  const auto* const trovata =
      std::lower_bound(classi.begin(), classi.end(), codice,
                       [](const auto& corsa, char32_t c) { return std::get<1>(corsa) < c; });
  return trovata != classi.end() && std::get<0>(*trovata) <= codice ? std::get<2>(*trovata)
                                                                    : Classe::altro;
}

std::size_t fineLettera(std::string_view testo, std::size_t inizio) {
  char32_t c = 0;
  std::size_t n = utf8::carattere(testo, inizio, c);
  if (n == 0) {
    return inizio + 1;
  }
  Classe prima = classe(c);
  Stato stato;
  avanza(stato, prima);
  std::size_t i = inizio + n;
  while (i < testo.size()) {
    n = utf8::carattere(testo, i, c);
    const Classe dopo = n == 0 ? Classe::controllo : classe(c);
    if (n == 0 || !uniti(prima, dopo, stato)) {
      break;
    }
    avanza(stato, dopo);
    prima = dopo;
    i += n;
  }
  return i;
}

std::size_t inizioLettera(std::string_view testo, std::size_t fine) {
  // Back to a code point that no rule joins to what comes before it (a
  // plain character or a control not after a prefix or CR), then forward.
  std::size_t sicuro = fine - 1;
  while (sicuro > 0) {
    char32_t c = 0;
    const auto b = static_cast<unsigned char>(testo[sicuro]);
    if ((b & 0xC0U) != 0x80 && utf8::carattere(testo, sicuro, c) > 0 &&
        (classe(c) == Classe::altro || classe(c) == Classe::controllo)) {
      std::size_t prima = sicuro - 1;
      while (prima > 0 && (static_cast<unsigned char>(testo[prima]) & 0xC0U) == 0x80) {
        --prima;
      }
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
