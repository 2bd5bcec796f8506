#include "rules/merge.hpp"
