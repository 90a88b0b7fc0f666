// A plain model of what the questions are answered with: the same input as
// the policy gets, cut into keys by the decoder alone and the timing rules
// as the README states them, pasted text taken as words, the keys applied
// to a simple string. The policy fuzzer holds every line it reads against
// it, where every call is a question: there the model is exact.

#ifndef PERSONALE_TESTS_FUZZ_MODELLO_H_
#define PERSONALE_TESTS_FUZZ_MODELLO_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "copione.h"
#include "terminale/tasto.h"

// What the keyboard gave, as the model sees it: a key, or pasted text.
struct Unita {
  bool incollato = false;
  tasto::Tasto tasto{};
  std::string testo{};  // pasted text, markers off
};

// The keys and pastes of a script of terminal bytes: keys end where the
// decoder says, or where a pause ends them (half a second; 50 ms after a
// lone Esc, whose rest then follows it, or inside a control string); a
// paste runs from its start marker to its end marker, or to half a second
// of quiet. Wake-ups end nothing. `giudicabile` is false when a run of
// keys holds a paste marker of its own: the model does not follow markers
// typed by hand.
std::vector<Unita> unitaDaByte(const std::vector<Passo>& passi, bool& giudicabile);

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
