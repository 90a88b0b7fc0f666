/* Unicode's data as the installed utf8proc knows it, for
 * testo/genera_unicode.py, which compiles and runs this against utf8proc.h.
 * Read through the library's own header, never through a copy of its
 * layout, so that another version is read right or not built at all.
 *
 * Prints the library's version and its Unicode version, one a line, then
 * the runs of code points alike in the three properties the tables need:
 * "first last charwidth category boundclass", code points in hexadecimal,
 * the category as Unicode writes it (Mc) and the boundary class as its
 * UTF8PROC_BOUNDCLASS_ name without the prefix ("?" and the number for a
 * class this file does not know). */

#include <stdio.h>
#include <string.h>
#include <utf8proc.h>

static const char* nominaClasse(int classe, char* altrimenti, size_t spazio) {
  switch (classe) {
    case UTF8PROC_BOUNDCLASS_OTHER:
      return "OTHER";
    case UTF8PROC_BOUNDCLASS_CR:
      return "CR";
    case UTF8PROC_BOUNDCLASS_LF:
      return "LF";
    case UTF8PROC_BOUNDCLASS_CONTROL:
      return "CONTROL";
    case UTF8PROC_BOUNDCLASS_EXTEND:
      return "EXTEND";
    case UTF8PROC_BOUNDCLASS_L:
      return "L";
    case UTF8PROC_BOUNDCLASS_V:
      return "V";
    case UTF8PROC_BOUNDCLASS_T:
      return "T";
    case UTF8PROC_BOUNDCLASS_LV:
      return "LV";
    case UTF8PROC_BOUNDCLASS_LVT:
      return "LVT";
    case UTF8PROC_BOUNDCLASS_REGIONAL_INDICATOR:
      return "REGIONAL_INDICATOR";
    case UTF8PROC_BOUNDCLASS_SPACINGMARK:
      return "SPACINGMARK";
    case UTF8PROC_BOUNDCLASS_PREPEND:
      return "PREPEND";
    case UTF8PROC_BOUNDCLASS_ZWJ:
      return "ZWJ";
    case UTF8PROC_BOUNDCLASS_E_BASE:
      return "E_BASE";
    case UTF8PROC_BOUNDCLASS_E_MODIFIER:
      return "E_MODIFIER";
    case UTF8PROC_BOUNDCLASS_GLUE_AFTER_ZWJ:
      return "GLUE_AFTER_ZWJ";
    case UTF8PROC_BOUNDCLASS_E_BASE_GAZ:
      return "E_BASE_GAZ";
    case UTF8PROC_BOUNDCLASS_EXTENDED_PICTOGRAPHIC:
      return "EXTENDED_PICTOGRAPHIC";
    case UTF8PROC_BOUNDCLASS_E_ZWG:
      return "E_ZWG";
    default:
      snprintf(altrimenti, spazio, "?%d", classe);
      return altrimenti;
  }
}

struct Valori {
  int larghezza;
  const char* categoria;
  int classe;
};

static struct Valori leggiValori(utf8proc_int32_t codice) {
  struct Valori v;
  v.larghezza = utf8proc_charwidth(codice);
  v.categoria = utf8proc_category_string(codice);
  v.classe = (int)utf8proc_get_property(codice)->boundclass;
  return v;
}

static int sonoUguali(struct Valori a, struct Valori b) {
  return a.larghezza == b.larghezza && a.classe == b.classe &&
         strcmp(a.categoria, b.categoria) == 0;
}

static void stampaCorsa(utf8proc_int32_t primo, utf8proc_int32_t ultimo, struct Valori v) {
  char altrimenti[16];
  printf("%lX %lX %d %s %s\n", (unsigned long)primo, (unsigned long)ultimo, v.larghezza,
         v.categoria, nominaClasse(v.classe, altrimenti, sizeof altrimenti));
}

int main(void) {
  const utf8proc_int32_t kCodici = 0x110000;
  utf8proc_int32_t inizio = 0;
  struct Valori corsa = leggiValori(0);
  printf("%s\n%s\n", utf8proc_version(), utf8proc_unicode_version());
  for (utf8proc_int32_t codice = 1; codice < kCodici; ++codice) {
    const struct Valori v = leggiValori(codice);
    if (!sonoUguali(v, corsa)) {
      stampaCorsa(inizio, codice - 1, corsa);
      inizio = codice;
      corsa = v;
    }
  }
  stampaCorsa(inizio, kCodici - 1, corsa);
  return ferror(stdout) || fflush(stdout) != 0;
}
