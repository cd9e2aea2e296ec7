#include "level/CupBoardLayerData.h"
