/*
 * Answers the quit question: yes quits through the platform, no hides this node.
 */
#include "table/QuitGameScene.h"

#include "engine/Engine.h"
#include "engine/Node.h"

namespace Pellora {

void QuitGameScene::yesAction() { engine().platform().quit(); }

void QuitGameScene::noAction() { node().setActive(false); }

}  // namespace Pellora
