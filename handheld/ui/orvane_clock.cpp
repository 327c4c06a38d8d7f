#include "orvane_clock.h"

#include "app_state.h"

OrvaneClock orvaneClock{&systemClock()};
