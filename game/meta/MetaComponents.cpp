/*
 * Tells the engine's component registry about the meta screens, so that their fields can be
 * reached by name. Each registration ties a text name to a member pointer, and most also name
 * BasePanel as the type they extend. The one function does all of it and keeps no state of its
 * own. Members that the panels work out while running, such as ChapterTaskPanel's _taskList or
 * ChosePanel's choseNum, are left out of the lists.
 */
#include "meta/MetaComponents.h"

#include "meta/AppVersionUpdate.h"
#include "meta/AreaPanel.h"
#include "meta/ChapterTaskPanel.h"
#include "meta/ChoseLanguage.h"
#include "meta/ChosePanel.h"
#include "meta/OpenBoxPanel.h"
#include "meta/OwedBoxOffer.h"
#include "meta/SetHeadPanel.h"
#include "meta/SettingPanel.h"
#include "meta/ShopActivityItem.h"
#include "meta/ShopNormalItem.h"
#include "meta/ShopPanel.h"
#include "meta/StarBoxPanel.h"
#include "meta/StoryPanel.h"
#include "meta/TujianPanel.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/SkeletonGraphic.h"
#include "engine/ui/Text.h"

// The compiler checks the member pointers but not the names beside them. Renaming a member forces
// a change to its pointer here, while the text stays as it was, so anything that looks a field up
// by its text keeps working until that text is changed.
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
    // AreaPanel derives straight from engine::Component, so it has no Extends. Its InitPanel gives
    // up with an error when areaItem or content is not set. grayMaterial is a colour with a
    // default in the class, despite its name, and _areaList is filled from the config instead.
    engine::ComponentRegistry::Register<AreaPanel>()
        .Field("areaItem", &AreaPanel::areaItem)
        .Field("content", &AreaPanel::content)
        .Field("grayMaterial", &AreaPanel::grayMaterial);
    // prefabItem and content are both needed for the list: without either, InitList makes no rows.
    // The three labels are separate from the rows and are written by InitPanel and UpdateCount.
    engine::ComponentRegistry::Register<ChapterTaskPanel>()
        .Extends("BasePanel")
        .Field("titleTf", &ChapterTaskPanel::titleTf)
        .Field("chapterTf", &ChapterTaskPanel::chapterTf)
        .Field("numTf", &ChapterTaskPanel::numTf)
        .Field("prefabItem", &ChapterTaskPanel::prefabItem)
        .Field("content", &ChapterTaskPanel::content);
    // btnList and aniList are matched by index with the pages under content, so entry 0 of each
    // belongs to page 0. Reordering one list alone would light the wrong tab or move the wrong
    // icon.
    engine::ComponentRegistry::Register<ChosePanel>()
        .Extends("BasePanel")
        .Field("content", &ChosePanel::content)
        .Field("bar", &ChosePanel::bar)
        .Field("btnList", &ChosePanel::btnList)
        .Field("aniList", &ChosePanel::aniList);
    // Registered without Extends, as is ShopNormalItem below, so the registry is told of no base
    // type for either.
    engine::ComponentRegistry::Register<ShopActivityItem>()
        .Field("icon", &ShopActivityItem::icon)
        .Field("shopname", &ShopActivityItem::shopname)
        .Field("xianname", &ShopActivityItem::xianname)
        .Field("coinnum", &ShopActivityItem::coinnum)
        .Field("price", &ShopActivityItem::price)
        .Field("dztf1", &ShopActivityItem::dztf1)
        .Field("dztf2", &ShopActivityItem::dztf2)
        .Field("cont1", &ShopActivityItem::cont1)
        .Field("cont2", &ShopActivityItem::cont2)
        .Field("cont3", &ShopActivityItem::cont3);
    engine::ComponentRegistry::Register<ShopNormalItem>()
        .Field("icon", &ShopNormalItem::icon)
        .Field("coinnum", &ShopNormalItem::coinnum)
        .Field("price", &ShopNormalItem::price)
        .Field("freebtn", &ShopNormalItem::freebtn)
        .Field("buybtn", &ShopNormalItem::buybtn)
        .Field("freeTf", &ShopNormalItem::freeTf)
        .Field("gray", &ShopNormalItem::gray)
        .Field("blue", &ShopNormalItem::blue);
    engine::ComponentRegistry::Register<ShopPanel>()
        .Extends("BasePanel")
        .Field("activityItem", &ShopPanel::activityItem)
        .Field("normalItem", &ShopPanel::normalItem)
        .Field("content", &ShopPanel::content)
        .Field("goldTf", &ShopPanel::goldTf);
    engine::ComponentRegistry::Register<TujianPanel>()
        .Extends("BasePanel")
        .Field("content", &TujianPanel::content)
        .Field("typeItem", &TujianPanel::typeItem)
        .Field("prefabItem", &TujianPanel::prefabItem);
    engine::ComponentRegistry::Register<SetHeadPanel>()
        .Extends("BasePanel")
        .Field("nameTf", &SetHeadPanel::nameTf)
        .Field("headImg", &SetHeadPanel::headImg)
        .Field("headkImg", &SetHeadPanel::headkImg)
        .Field("toggleList", &SetHeadPanel::toggleList)
        .Field("panelList", &SetHeadPanel::panelList)
        .Field("headItem", &SetHeadPanel::headItem)
        .Field("headCont", &SetHeadPanel::headCont)
        .Field("headkItem", &SetHeadPanel::headkItem)
        .Field("headkCont", &SetHeadPanel::headkCont);
    engine::ComponentRegistry::Register<SettingPanel>()
        .Extends("BasePanel")
        .Field("musicBtn", &SettingPanel::musicBtn)
        .Field("effectBtn", &SettingPanel::effectBtn)
        .Field("shakeBtn", &SettingPanel::shakeBtn)
        .Field("gray", &SettingPanel::gray)
        .Field("tmp_version", &SettingPanel::tmp_version)
        .Field("saveDataBtn", &SettingPanel::saveDataBtn)
        .Field("deleteBtn", &SettingPanel::deleteBtn);
    // btns, strs and languages go together by index and should have the same length; InitPanel
    // logs an error when they differ. The codes in languages are compared as exact text with
    // GlobalData::gameLanguage, so they must be spelled the same way. The two materials are label
    // colours with defaults in the class.
    engine::ComponentRegistry::Register<ChoseLanguage>()
        .Extends("BasePanel")
        .Field("btns", &ChoseLanguage::btns)
        .Field("greenMaterial", &ChoseLanguage::greenMaterial)
        .Field("blueMaterial", &ChoseLanguage::blueMaterial)
        .Field("strs", &ChoseLanguage::strs)
        .Field("languages", &ChoseLanguage::languages);
    // Registers the type alone: it names no fields and no base.
    engine::ComponentRegistry::Register<OwedBoxOffer>();
    engine::ComponentRegistry::Register<AppVersionUpdate>()
        .Extends("BasePanel")
        .Field("tmp_desctf", &AppVersionUpdate::tmp_desctf);
}
