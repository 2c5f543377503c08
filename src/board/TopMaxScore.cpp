#include "board/TopMaxScore.h"

#include <string>

#include "data/records/CountInfo.h"
#include "data/records/PlayerData.h"
#include "engine/Node.h"
#include "engine/ui/Text.h"

namespace torqly {

void TopMaxScore::Bind() {
    engine::Node* t = node()->Find("Score");
    scoreText = t ? t->GetComponent<engine::Text>() : node()->GetComponent<engine::Text>();
}

void TopMaxScore::Fresh() {
    if (engine::Text* t = scoreText.get()) t->text = std::to_string(PlayerData::countInfo().historyMaxScore);
}

}  // namespace torqly
