// The keyboard's bytes cut into what they mean: key presses, and text that
// the terminal marked as pasted (bracketed paste).
//
// A key may send several bytes (an escape sequence, a UTF-8 letter), and a
// slow link may deliver them apart: the bytes of one key may come up to half
// a second apart. A lone Esc is a key of its own once 50 ms pass without
// another byte; what follows it within half a second is the rest of its
// sequence, delivered as one key marked `restoDiEsc`. A paste ends with its
// end marker, or after half a second of quiet without it.

#ifndef PERSONALE_TERMINALE_INGRESSO_H_
#define PERSONALE_TERMINALE_INGRESSO_H_

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "terminale/piattaforma.h"
#include "terminale/tasto.h"

namespace terminale {

// A lone Esc is a key once this passes without another byte.
inline constexpr int kAttesaEscMs = 50;
// The longest gap between two bytes of one key.
inline constexpr int kAttesaSequenzaMs = 500;
// A paste whose end marker has not come after this much quiet has ended.
inline constexpr int kAttesaFineIncollaMs = 500;

class Ingresso {
 public:
  // Appends what the keyboard sends to its argument, waiting until the
  // given time at most.
  using Lettore = std::function<piattaforma::Lettura(piattaforma::Arrivo&, Orologio::time_point)>;
  // The time now, on the clock the reader's deadlines are on.
  using Adesso = std::function<Orologio::time_point()>;

  struct Pezzo {
    bool incollato = false;   // pasted text, not a key
    std::string byte;         // the text, or the key's bytes from a terminal
    tasto::Tasto tasto;       // the key, decoded once
    bool restoDiEsc = false;  // the rest of a sequence whose Esc came alone
  };

  Ingresso(Lettore leggiTastiera_, Adesso adesso_)
      : leggiTastiera(std::move(leggiTastiera_)), adesso(std::move(adesso_)) {}

  // The next key or piece of pasted text, waiting until `entro` at most
  // (kSenzaLimite: as long as it takes). Nothing when the time runs out or
  // the program was stopped and brought back meanwhile (ripreso() tells).
  // Throws Guasto when the terminal has gone.
  std::optional<Pezzo> prossimo(Orologio::time_point entro);

  // True when more input is at hand right now.
  bool subito();

  // True when everything read has been handed out.
  [[nodiscard]] bool vuoto() const { return daDare().empty() && arrivo.tasti.empty(); }

  // True once after the program was stopped and brought back during a read
  // and the terminal was used meanwhile.
  bool ripreso();
  // True once after a read found the line to be drawn again where it
  // stands (the window changed size, or a stop nobody saw).
  bool daRidisegnare();

 private:
  // Reads more; false when the time ran out.
  bool riempi(Orologio::time_point entro);
  // The bytes read and not yet handed out.
  [[nodiscard]] std::string_view daDare() const {
    return std::string_view(arrivo.byte).substr(dato);
  }
  void consuma(std::size_t n) { dato += n; }
  std::optional<Pezzo> testoIncollato();
  // Inside a paste: its next piece; nothing with `scaduto` set when the
  // time ran out first, nothing alone when the paste has ended.
  std::optional<Pezzo> dallIncollato(Orologio::time_point entro, bool& scaduto);
  // The next key press in the bytes at hand, which are not empty; reads on
  // while its bytes come in time.
  Pezzo staccaTasto();

  Lettore leggiTastiera;
  Adesso adesso;
  piattaforma::Arrivo arrivo;  // read: bytes from `dato` on, and whole keys
  std::size_t dato = 0;        // bytes of arrivo.byte already handed out
  bool inIncolla = false;
  bool fuRipreso = false;
  bool fuDaRidisegnare = false;
  // Until when bytes that follow a lone Esc are the rest of its sequence.
  std::optional<Orologio::time_point> escFinoA;
};

}  // namespace terminale

#endif  // PERSONALE_TERMINALE_INGRESSO_H_
