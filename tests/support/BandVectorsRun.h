// The processing window's "I , J" run from a test: what the intensity-vector window was given.
#pragma once

#include "ModalDriver.h"
#include "TFileSave.h"
#include "TRaschet.h"

inline IntensityResult RunBandVectors(TFileSave& w)
{
    IntensityResult seen;
    OnNextModal([&seen](QWidget* modal) {
        if (auto* vectors = qobject_cast<TRaschet*>(modal))
            seen = vectors->result();
    });
    w.Button2Click();
    return seen;
}
