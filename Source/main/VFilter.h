#pragma once

#include "PassThroughEffect.h"

/** Passes audio through until its own processing is written. */
class VFilter12 : public PassThroughEffect
{
};

/** Passes audio through until its own processing is written. */
class VFilter24 : public PassThroughEffect
{
};
