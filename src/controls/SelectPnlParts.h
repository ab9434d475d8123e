// The classes of the selection panel's buttons and list, for the panel's own sources.
#pragma once

#include "src/controls/F2Button.h"
#include "src/controls/GSpdBtn.h"
#include "src/controls/QuilListView.h"
#include "src/controls/SelectPnl.h"
