// The widths of letters as the terminal in use draws them.

#include "terminale/schermo/larghezze.h"

namespace terminale {

Larghezze::Disposizione Larghezze::disposizione(const unicode::ColonneLettera& colonne,
                                                std::string_view lettera) const {
  // In grapheme-cluster mode the letter is one block, and the cluster's width is both the columns
  // it takes and the room it needs.
  if (grafemi) {
    return {colonne.grafema(), colonne.grafema(), true};
  }
  // Without measuring, or for a width terminals agree on, the table's sum is used and the
  // characters are laid out one by one.
  if (!misurabili || !colonne.incerta()) {
    return {colonne.somma(), colonne.somma(), false};
  }
  if (lettera.size() <= kLetteraPiuLunga) {
    if (const auto trovata = misure.find(std::string(lettera)); trovata != misure.end()) {
      return {trovata->second, trovata->second, true};
    }
  }
  // Uncertain and not yet measured: it takes the sum but needs room for the widest drawing, so a
  // row never spills over.
  return {colonne.somma(), colonne.massima(), true};
}

bool Larghezze::daMisurare(const unicode::ColonneLettera& colonne, std::string_view lettera) const {
  // Measured and pending letters together count against kMassimoLettere, so new questions stop
  // once the bound is reached.
  if (grafemi || !misurabili || !colonne.incerta() || lettera.size() > kLetteraPiuLunga ||
      misure.size() + chieste.size() >= kMassimoLettere) {
    return false;
  }
  const std::string chiave(lettera);
  return !misure.contains(chiave) && !chieste.contains(chiave);
}

bool Larghezze::misurata(std::string_view lettera, std::size_t colonne) {
  std::string chiave(lettera);
  // The question is cleared before the bound check, so a letter answered while the table is full
  // is not left pending.
  chieste.erase(chiave);
  if (misure.size() >= kMassimoLettere) {
    return false;
  }
  misure[std::move(chiave)] = colonne;
  // What the layout took meanwhile: the table's sum.
  return unicode::ColonneLettera::di(lettera).somma() != colonne;
}

}  // namespace terminale
