#pragma once

namespace tilerise {

// Hands the twelve building designs to the runtime's picture table, named as
// the designs are (BuildingDesignNames): flat pictures in their own colours,
// each a silhouette of its own with one accent, standing on a soft shadow.
void RegisterBuildingPictures();

// Hands the game's mark ("logo") to the same table: three dark and light
// blocks rising left to right on an orange plate, the tallest with a roof, a
// small spark above them.
void RegisterGameMark();

}  // namespace tilerise
