#include "meta/MetaComponents.h"

#include "meta/OpenBoxPanel.h"
#include "meta/StarBoxPanel.h"
#include "meta/StoryPanel.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/SkeletonGraphic.h"
#include "engine/ui/Text.h"

void RegisterMetaComponents()
{
    engine::ComponentRegistry::Register<OpenBoxPanel>()
        .Extends("BasePanel")
        .Field("linquTf", &OpenBoxPanel::linquTf)
        .Field("boxanis", &OpenBoxPanel::boxanis)
        .Field("rewardlist", &OpenBoxPanel::rewardlist);
    engine::ComponentRegistry::Register<StarBoxPanel>()
        .Extends("BasePanel")
        .Field("numTf", &StarBoxPanel::numTf)
        .Field("slider", &StarBoxPanel::slider)
        .Field("items", &StarBoxPanel::items);
    engine::ComponentRegistry::Register<StoryPanel>()
        .Extends("BasePanel")
        .Field("tmp_story", &StoryPanel::tmp_story)
        .Field("tran_leftname", &StoryPanel::tran_leftname)
        .Field("tran_rightname", &StoryPanel::tran_rightname)
        .Field("skeletons", &StoryPanel::skeletons)
        .Field("trans_front", &StoryPanel::trans_front)
        .Field("trans_back", &StoryPanel::trans_back)
        .Field("clickbtn", &StoryPanel::clickbtn);
}
