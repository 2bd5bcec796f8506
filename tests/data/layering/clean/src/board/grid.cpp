#include "board/grid.hpp"
#include "model/board.hpp"
#include "platform/clock.hpp"
