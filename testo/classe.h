// The classes of Unicode's rules for where one letter (an extended grapheme
// cluster) ends: a flag is two regional indicators, an emoji with its
// skin tone or joined by ZWJ is one, a letter keeps its marks.

#ifndef PERSONALE_TESTO_CLASSE_H_
#define PERSONALE_TESTO_CLASSE_H_

namespace unicode {

enum class Classe : unsigned char {
  altro,
  cr,
  lf,
  controllo,
  estende,
  l,
  v,
  t,
  lv,
  lvt,
  regionale,
  segnoSpaziatura,
  prefisso,
  zwj,
  pittografico,
};

}  // namespace unicode

#endif  // PERSONALE_TESTO_CLASSE_H_
