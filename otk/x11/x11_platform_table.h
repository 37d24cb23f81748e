// x11_platform_table.h - the platform's table (x11_platform_table.cpp),
// which OtkInitWindow hands to the kit's start-up.
#ifndef OTK_X11_PLATFORM_TABLE_H
#define OTK_X11_PLATFORM_TABLE_H

#include "platform_seam.h"

extern const OtkPlatform otk_x11_platform;

#endif  // OTK_X11_PLATFORM_TABLE_H
