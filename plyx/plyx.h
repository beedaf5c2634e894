// The whole text-window kit. Everything is drawn into an 80x25 buffer of cells (video.h), mostly through a stack of
// windows (window.h); the terminal catches up when a key is polled or awaited, a window closes or scrolls, or
// videoupdate is called.
#pragma once

#include "plyx/colors.h"
#include "plyx/form.h"
#include "plyx/keyboard.h"
#include "plyx/keys.h"
#include "plyx/menu.h"
#include "plyx/output.h"
#include "plyx/pick.h"
#include "plyx/text.h"
#include "plyx/video.h"
#include "plyx/window.h"
