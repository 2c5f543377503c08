/*
 * Creates G on first use; Reset disposes the current game before restoring defaults.
 */
#include "rules/G.h"

namespace torqly {

G& G::Get() {
    static G g;
    return g;
}

void G::Reset() {
    G& g = Get();
    if (g.tqCtrl) g.tqCtrl->Dispose();
    g = G{};
}

}  // namespace torqly
