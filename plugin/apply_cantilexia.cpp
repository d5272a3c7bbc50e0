// One command: letter-name noteheads for every note entry of a region.
#include "cantilexia_changer.h"
#include "zvcantilexia.h"

std::int32_t ApplyCantilexia(FCMusicRegion* region, bool northernEuropean) {
    FCCantilexiaChanger changer(northernEuropean);
    FCBrowserNoteEntries browser;
    return browser.ForEachInRegion(&changer, region);
}
