#pragma once

namespace tilerise {

// Hands the game's sounds to the runtime's recipe table, under the names of
// SoundName (interface/sound_names.hpp): short, soft effects of sines and
// triangles with a touch of filtered noise for the clicks, each peaking below
// -12 dBFS, and "music", a quiet four-bar loop at 80 beats a minute.
void RegisterSoundDesigns();

}  // namespace tilerise
