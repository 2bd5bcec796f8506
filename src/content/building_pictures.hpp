#pragma once

namespace tilerise {

// Hands the twelve building designs to the runtime's picture table, named as
// the designs are (BuildingDesignNames): flat pictures in their own colours,
// each a silhouette of its own with one accent, standing on a soft shadow.
void RegisterBuildingPictures();

}  // namespace tilerise
