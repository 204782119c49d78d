/*
 * Builds the toast object that belongs to a configuration element's name, and tells whether a kind
 * of toast has to stay quiet at present. The quiet test joins the loaded set's strategy with the
 * time that the tool-bar toast's clearing hook stored in the history manager. PresentationSystem
 * asks it before its lookups by kind, except for guide points.
 */
#include "app/presentation/PresentToastFactory.h"

#include <cmath>

#include "app/presentation/BackgroundImageToast.h"
#include "app/presentation/DummyToast.h"
#include "app/presentation/ExtensionStaticToast.h"
#include "app/presentation/FreecallHangupToast.h"
#include "app/presentation/GlobalStrategy.h"
#include "app/presentation/GuidePointsToast.h"
#include "app/presentation/PresentHistoryManager.h"
#include "app/presentation/Presentations.h"
#include "app/presentation/PresentationSystem.h"
#include "app/presentation/ToolbarToast.h"
#include "platform/dispatch/Clock.h"

std::shared_ptr<PresentToast> PresentToastFactory::generateWithNameAndDictionary(const std::string& name,
                                                                                 const platform::Value& d) {
    std::shared_ptr<PresentToast> toast;
    if (name == "toolbarToast")
        toast = std::make_shared<ToolbarToast>();
    else if (name == "dummyToast")
        toast = std::make_shared<DummyToast>();
    else if (name == "extensionStaticToast")
        toast = std::make_shared<ExtensionStaticToast>();
    else if (name == "guidePointsToast")
        toast = std::make_shared<GuidePointsToast>();
    else if (name == "backgroundImageToast")
        toast = std::make_shared<BackgroundImageToast>();
    else if (name == "freecallHangupToast")
        toast = std::make_shared<FreecallHangupToast>();
    // The call is virtual, so each kind reads its own keys as well; an unknown name skips it and
    // returns null.
    if (toast) toast->generateWithDictonary(d);
    return toast;
}

bool PresentToastFactory::needQuiet(PresentToastKind kind) {
    auto presents = PresentationSystem::sharedInstance()->getPresentations();
    if (!presents || !presents->globalStrategy) return true;
    // Kinds other than the tool bar keep both zeros, so the final comparison becomes now < 0 and
    // answers false.
    int64_t days = 0, last = 0;
    if (kind == PresentToastKind::Toolbar) {
        days = presents->globalStrategy->toolbarQuietDays;
        last = PresentHistoryManager::getLastToolbarPresentTime();
    }
    if (days == -1) return true;
    const auto now = static_cast<int64_t>(std::floor(platform::Clock::now()));
    // With last at 1000000 and 2 days, the quiet period runs up to 1000000 + 172800 = 1172800 and
    // is over at that second.
    return now < last + days * 86400;
}
