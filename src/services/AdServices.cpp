#include "services/AdServices.h"

#include "services/AdController.h"
#include "services/Page_VideoAd.h"

namespace game {

bool AdServices::IsShowingAd() { return Page_VideoAd::IsShowingAd(); }

bool AdServices::IsVideoReady() { return AdController::IsSupported() && AdController::IsVideoReady(); }

void AdServices::ShowVideo() { Page_VideoAd::ShowVideo(); }

bool AdServices::IsDone() { return Page_VideoAd::IsDone(); }

AdHooks::Result AdServices::GetResult() { return Page_VideoAd::GetResult(); }

bool AdServices::IsSupported() { return AdController::IsSupported(); }

bool AdServices::IsOfferwallConnected() { return AdController::IsOfferwallConnected(); }

} // namespace game
