#pragma once

#include "PassThroughEffect.h"

/** Passes audio through until its own processing is written. */
class VChorus : public PassThroughEffect
{
};
