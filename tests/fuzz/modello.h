// A plain model of what the questions are answered with: the same input as
// the policy gets, cut into keys and read as the README's rules have it,
// pasted text taken as words, the keys applied to a simple string. It is
// written anew from those rules and shares no function with the terminal
// layer it judges: its own table of key shapes, its own UTF-8, its own
// cleaning of pasted text (only where a letter ends and how wide it is
// come from testo/, below both). The policy fuzzer holds every line it
// reads against it, where every call is a question: there the model is
// exact.

#ifndef PERSONALE_TESTS_FUZZ_MODELLO_H_
#define PERSONALE_TESTS_FUZZ_MODELLO_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "copione.h"

// What the keyboard gave, as the model sees it: the bytes of one key as a
// terminal sends it, or pasted text (markers off).
struct Unita {
  bool incollato = false;
  std::string byte{};
};

// The keys and pastes of a script of terminal bytes: keys end where their
// shape says, or where a pause ends them (half a second; 50 ms after a
// lone Esc, whose rest then follows it, or inside a control string); a
// paste runs from its start marker to its end marker, or to half a second
// of quiet. Wake-ups end nothing. `giudicabile` is false when a run of
// keys holds a paste marker of its own: the model does not follow markers
// typed by hand.
std::vector<Unita> unitaDaByte(const std::vector<Passo>& passi, bool& giudicabile);

// The keys of bytes that come all at once, cut by their shape alone; what
// is left unfinished at the end is one key. As the Windows console's whole
// keys are made from a terminal's bytes.
std::vector<std::string> tastiDi(std::string_view byte);

// The lines the questions get, in order, for those keys and pastes, and
// whether input has ended after them (Ctrl-D on an empty line, or, with
// `ctrlZFineIngresso`, a line ended by Ctrl-Z then Enter): every question
// after them then gets no line.
struct RigheAttese {
  std::vector<std::string> righe;
  bool fine = false;
  // The line the question numbered `domanda` (from 0) gets; nothing when
  // input has ended; `ignota` when the keys and pastes end before it.
  [[nodiscard]] std::optional<std::string> per(std::size_t domanda, bool& ignota) const {
    ignota = domanda >= righe.size() && !fine;
    return domanda < righe.size() ? std::optional(righe[domanda]) : std::nullopt;
  }
};
RigheAttese righeDelModello(const std::vector<Unita>& unita, bool ctrlZFineIngresso);

#endif  // PERSONALE_TESTS_FUZZ_MODELLO_H_
