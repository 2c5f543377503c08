/*
 * Plays "win" when the dialog of a won game starts, and wires its close button to leave and go on
 * to the next game.
 */
#include "shell/SuccessDialog.h"

#include "board/TQBoard.h"
#include "engine/ui/Button.h"
#include "rules/TQEnter.h"

namespace torqly {

void SuccessDialog::Start() {
    engine::Ref<SuccessDialog> self = this;
    // Added as a final step, so a double tap cannot start two games.
    OnButton(
        closeBtn.get(),
        [self] {
            if (SuccessDialog* d = self.get()) d->Close();
            TQEnter::StartNextGame();
        },
        true);
    TQBoard::Play("win");
}

}  // namespace torqly
