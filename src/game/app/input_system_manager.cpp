/*
 * Registers the component, whose fields and empty frame step are in the header.
 */
#include "game/app/input_system_manager.h"

MABREL_COMPONENT(InputSystemManager)
