/*
 * Starts a coroutine that waits, then asks the scene manager for the next scene.
 */
#include "shell/splash.h"

#include "platform/scene.h"

using namespace platform;

void Splash::Start() { StartCoroutine(WaitThenLoad()); }

Task Splash::WaitThenLoad() {
  co_await WaitForSeconds{kSeconds};
  SceneManager::Get().LoadScene(kNextScene);
}
