// Keys: where one key press ends in the bytes a terminal sends for it, and
// what it is. Bytes are decoded here once into a key value; the menu, the
// policy and the line editor look at that value only. The Windows console
// gives key values directly.
//
// A key can send several bytes: an escape sequence for arrows, Home, Delete
// or F1-F12, or a multi-byte UTF-8 character such as "è". Each is one key
// press, and none of its bytes may be taken as a key of its own. The
// sequences are those that xterm, rxvt, the Linux console, the VT220 and the
// terminals that follow them send; the tests check every key the terminfo
// database lists for them, which the program itself never reads.

#ifndef PERSONALE_TERMINALE_TASTIERA_TASTO_H_
#define PERSONALE_TERMINALE_TASTIERA_TASTO_H_

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tasto {

// The longest key a person types (an Alt + key, a keypad key, a letter):
// one still unfinished at this length is cut here, the rest beginning the
// next key. A CSI sequence or a control string, as a terminal's reply may
// be, has no length: it ends at its final byte or its terminator, however
// long; only its first bytes are kept, and one longer than this is no key.
inline constexpr std::size_t kLunghezzaMassima = 32;

enum class Tipo : unsigned char {
  stampabile,  // a printable character
  controllo,   // a C0 control or DEL: Enter (CR), Tab, Backspace, Esc, Ctrl + letter
  su,
  giu,
  destra,
  sinistra,
  inizio,
  fine,
  inserisci,
  cancella,
  paginaSu,
  paginaGiu,
  funzione,  // F1-F12
  altro,     // any other sequence, or bytes that are no key: means nothing here
};

struct Tasto {
  Tipo tipo = Tipo::altro;
  char32_t carattere = 0;  // of a character or a control
  int numero = 0;          // of a function key, 1 to 12
  bool maiuscole = false;
  bool alt = false;
  bool ctrl = false;
  friend bool operator==(const Tasto&, const Tasto&) = default;
};

// Asks the terminal where its cursor stands: it answers ESC [ row ; col R,
// a Risposta of Tipo::posizione.
inline constexpr std::string_view kChiediPosizione = "\x1b[6n";

// A terminal's report, sent when the program asks for one: where the
// cursor is (ESC [ row ; column R, asked with ESC [ 6 n), or the state of a
// mode (ESC [ ? mode ; state $ y for a DEC private mode, ESC [ mode ; state
// $ y for an ANSI one, asked with ESC [ ? mode $ p and ESC [ mode $ p). A
// cursor report has the shape of a key (xterm sends Shift+F3 as ESC [ 1 ; 2
// R): it is a report only while one was asked for (see Ingresso).
struct Risposta {
  enum class Tipo : unsigned char { posizione, modo };
  Tipo tipo = Tipo::posizione;
  int primo = 0;         // the row, from 1; or the mode
  int secondo = 0;       // the column, from 1; or the mode's state: 0 not known, 1 set, 2 reset,
                         // 3 set for good, 4 reset for good
  bool privato = false;  // a DEC private mode (ESC [ ? ...)
  friend bool operator==(const Risposta&, const Risposta&) = default;
};

// The report these bytes (one whole key as lunghezza() cuts it) are, when
// they have one's shape.
[[nodiscard]] std::optional<Risposta> risposta(std::string_view sequenza);

// Where one key press ends, its bytes taken one by one as they come,
// however many reads they take: the framing is a state, not a length.
//
// An escape sequence ends at its final byte as ECMA-48 has it (ESC [ 1 5 ~,
// ESC O A), or at the `$` of rxvt's ESC [ number $; ESC [ [ and one byte is
// the Linux console's F1-F5. A control string (OSC, DCS, APC, PM, SOS: ESC ],
// ESC P, ESC _, ESC ^, ESC X, a terminal's reply that came unasked) ends at
// its terminator, BEL or ESC \, or where CAN or SUB cancel it (both its
// own) or another Esc breaks it off (the next key's). Esc before another
// key is Alt with that key. A byte that cannot continue the key begins the
// next one. A paste's start marker is never the rest of a key before it:
// Esc then ESC [ 2 0 0 ~ is an Esc, then the marker.
class Cornice {
 public:
  enum class Esito : unsigned char {
    continua,  // the byte is the key's, and more are to come
    ultimo,    // the byte is the key's last
    prima,     // the byte is not the key's: the key ended before it
  };

  // The key's next byte (its first, for a new Cornice). After `ultimo` or
  // `prima` nothing more may be given.
  Esito prendi(char c);

  // After `fine` or `prima`: bytes already given that are not the key's
  // but begin the next one (an Esc that broke a control string off, a
  // paste's start marker after an Esc), to be read again first.
  [[nodiscard]] std::string_view avanzo() const { return avanzo_; }
  // The key's bytes: all of them, or the first kLunghezzaMassima of a longer
  // sequence, which is no key.
  [[nodiscard]] std::string_view byte() const { return {tenuti.data(), tenutiQuanti()}; }
  // The key, once it has ended (or once no more bytes came in time).
  [[nodiscard]] Tasto tasto() const;
  // The terminal's report these bytes are, if they have one's shape.
  [[nodiscard]] std::optional<Risposta> risposta() const;
  // What came is a lone Esc so far.
  [[nodiscard]] bool soloEsc() const { return stato == Stato::esc && totale == 1; }
  // The rest of this key comes in the same burst, as a terminal writes a
  // reply: a lone Esc so far, or the text of a control string. A short
  // pause ends the key then, a long one otherwise.
  [[nodiscard]] bool breve() const {
    return soloEsc() || stato == Stato::stringa || stato == Stato::escInStringa;
  }

 private:
  enum class Stato : unsigned char {
    inizio,        // no byte yet
    esc,           // after Esc (one, or several: Alt + Esc + ...)
    csi,           // ESC [: parameters and intermediates until the final byte
    console,       // ESC [ [: one byte more
    ss3,           // ESC O: the same, but a key's, bounded
    stringa,       // a control string's text
    escInStringa,  // an Esc inside a control string: its terminator, or the next key
    utf8,          // a letter's continuation bytes
  };
  // After the first byte of a key, or of what follows Alt's Esc.
  Esito primoByte(unsigned char b);
  Esito dopoEsc(unsigned char b);
  Esito inSequenza(unsigned char b);
  void tieni(char c);
  [[nodiscard]] std::size_t tenutiQuanti() const {
    return totale < tenuti.size() ? totale : tenuti.size();
  }

  Stato stato = Stato::inizio;
  std::array<char, kLunghezzaMassima> tenuti{};
  std::size_t totale = 0;          // bytes taken, kept or not
  std::size_t mancano = 0;         // continuation bytes a letter still needs
  std::size_t inizioSequenza = 0;  // where the sequence after any Alt's Esc begins
  bool soloCifre = true;           // a CSI's parameters so far are digits only (rxvt's `$`)
  bool comeMarcatore = true;       // a CSI's bytes so far are those of a paste's start marker
  std::string_view avanzo_;
};

// How many of the leading bytes form the first key press, as Cornice cuts
// them, or 0 when they are the start of a key that needs more. A result
// below letti.size() means the later bytes begin the next key. When no more
// bytes come in time, everything read so far counts as one key (a lone
// Esc, a truncated sequence).
[[nodiscard]] std::size_t lunghezza(std::string_view letti);

// The key the bytes of one whole key press stand for (as lunghezza() cuts
// them). Alt + key is Esc before the key's bytes; modifiers of arrows and
// function keys come as xterm sends them (ESC [ 1 ; 5 C is Ctrl + Right) or
// as rxvt does (ESC [ 3 $ Shift + Delete, ^ for Ctrl, @ for both; ESC [ a
// Shift + Up, ESC O a Ctrl + Up). ESC [ P alone, as st sends Delete, is
// Delete. The keypad in application mode is what it is otherwise: ESC O M
// is Enter (CR), ESC O j .. y and ESC O X the characters * + , - . / 0 .. 9
// and =.
[[nodiscard]] Tasto decodifica(std::string_view sequenza);

// The key that types code point `c`: a control (C0 or DEL), a printable
// character, or a key that means nothing for what may not be shown (C1
// controls, surrogates).
[[nodiscard]] Tasto daCarattere(char32_t c);

// The character a key gives at the menu: a one-byte character or control
// without Alt; `kNessunaScelta` for every other key, never a choice.
[[nodiscard]] char scelta(const Tasto& premuto);

inline constexpr char kNessunaScelta = '\0';

// What xterm sends for the keys that mean something, without modifiers:
// spelled here once, for the tests as for anyone who needs the bytes.
inline constexpr std::string_view kSu = "\x1b[A";
inline constexpr std::string_view kGiu = "\x1b[B";
inline constexpr std::string_view kDestra = "\x1b[C";
inline constexpr std::string_view kSinistra = "\x1b[D";
inline constexpr std::string_view kInizio = "\x1b[H";
inline constexpr std::string_view kFine = "\x1b[F";
inline constexpr std::string_view kCancella = "\x1b[3~";
inline constexpr std::string_view kF5 = "\x1b[15~";

}  // namespace tasto

#endif  // PERSONALE_TERMINALE_TASTIERA_TASTO_H_
