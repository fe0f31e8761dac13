/*
 * Turns the level set-up event into HideAll on the current controller.
 */
#include "presentation/UI/UIService.h"

#include "presentation/UI/UIController.h"

IUIController* UIService::Instance() { return UIController::Instance.Get(); }

void UIService::GameInitEvent() {
    if (IUIController* ui = Instance()) ui->HideAll();
}
