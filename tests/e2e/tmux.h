// Runs a program in a pane of tmux, a real terminal with its own idea of
// widths, tab stops and how lines re-wrap when the window changes size:
// keys are sent as a person types them, text is pasted as tmux pastes it,
// and the screen is read as tmux shows it.

#ifndef PERSONALE_TESTS_E2E_TMUX_H_
#define PERSONALE_TESTS_E2E_TMUX_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "terminale_reale.h"

class Tmux : public TerminaleReale {
 public:
  // "" when tmux can run here; otherwise why not, to skip with.
  static std::string motivoSeManca();

  // `comando` in a pane `colonne` x `righe`, on a tmux server of its own,
  // with everything the program writes recorded.
  Tmux(std::size_t colonne, std::size_t righe, const std::vector<std::string>& comando);
  ~Tmux() override;
  Tmux(const Tmux&) = delete;
  Tmux& operator=(const Tmux&) = delete;

  // Bytes as typed on the keyboard.
  void digita(std::string_view byte);
  // Text pasted (marked as a paste where the program asked for it), each
  // LF sent as CR, as tmux pastes.
  void incolla(std::string_view testo);
  void ridimensiona(std::size_t colonne, std::size_t righe);

  // The screen's rows, trailing blanks dropped, without the empty rows at
  // the bottom.
  [[nodiscard]] std::vector<std::string> schermo() const;

 private:
  std::string tmux(const std::vector<std::string>& argomenti) const;

  std::string socket;
};

#endif  // PERSONALE_TESTS_E2E_TMUX_H_
