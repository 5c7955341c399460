// ICommandMenuItemTarget and CommandMenuItemTargetAdapter live with the menu entries.
#pragma once

#include "cmenuitem.h"
