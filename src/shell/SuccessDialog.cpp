#include "shell/SuccessDialog.h"

#include "board/TQBoard.h"
#include "engine/Node.h"
#include "engine/PropertyArchive.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "rules/TQEnter.h"
#include "rules/TQJourney.h"

namespace torqly {

void SuccessDialog::Awake() {
    TQEndDialog::Awake();
    // Recorded as the dialog is made, so nothing that follows (a quit, the next game) loses the win.
    if (IsForCurrentGame()) _journeyLevel = TQJourney::OnWon();
}

void SuccessDialog::Start() {
    if (_journeyLevel != 0) SetText(nextLabelPath, "Level " + std::to_string(TQJourney::NextLevel()));
    OnButton(
        closeBtn.get(),
        [this, journey = _journeyLevel != 0] {
            const bool next = journey;  // read before the close may take the dialog away
            Close();
            if (next)
                TQJourney::StartNext();
            else
                TQEnter::StartNextGame();
        },
        true);
    TQBoard::Play("win");
}

void SuccessDialog::Properties(engine::PropertyArchive& a) {
    TQEndDialog::Properties(a);
    a.Property("nextLabel", nextLabelPath);
}

}  // namespace torqly
