#pragma once

#include "PassThroughEffect.h"

/** Passes audio through until its own processing is written. */
class VSimpleCompressor : public PassThroughEffect
{
};
