#include "level_popups/LevelBuyPanel.h"

