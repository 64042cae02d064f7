// The light maps of the faces: per face, sample points 16 texels apart on its texture grid, the
// light each light source gives them along clear lines of sight, and up to four 8-bit maps (one
// per light style) in the lighting lump.
#pragma once

#include <cstdint>
#include <vector>

#include "compilers/common/bsp_file.h"

constexpr std::int32_t kMaxLightSamples = 1296;
constexpr std::int32_t kMaxLightMaps = 4;
// The largest texture size of a face, in 16-texel units.
constexpr std::int32_t kMaxFaceTextureSize = 17;
constexpr std::uint8_t kNoLightStyle = 255;

struct LightEntity;

// The working record of the face being lit (one per work thread).
struct FaceLightInfo {
    std::int32_t faceNumber;
    BspFace* face;
    float normal[3];  // the face's plane, turned to the face's front
    float dist;
    float worldToTex[2][3];
    float texToWorld[2][3];
    float texOrigin[3];
    float exactMins[2], exactMaxs[2];
    std::int32_t texMins[2];  // in 16-texel units
    std::int32_t texSize[2];
    std::int32_t numPoints;
    float points[kMaxLightSamples][3];
    float pointMins[3], pointMaxs[3];  // the box around the points
    std::int32_t numStyles;
    std::int32_t styles[kMaxLightMaps];
    float maps[kMaxLightMaps][kMaxLightSamples];
    // Set when a light of a fifth style reached the face (the warning is given once per run).
    bool tooManyStyles;
};

// What lighting one face leaves for the lump: its styles and their maps, the samples of map i
// at maps[i * numPoints ...].
struct FaceLightResult {
    std::int32_t numStyles = 0;
    std::int32_t styles[kMaxLightMaps];
    std::int32_t numPoints = 0;
    std::vector<float> maps;
    bool tooManyStyles = false;
};

// Lights every face from the entity table into the lighting lump and prints its size, on the
// work threads (WorkThreadCount); the lump's bytes are those of one thread.  An overrun of the
// lump stops the run; a cancel stops it at the next face.
void LightAllFaces();
// Lights one face into `result` with `info` as scratch, reading the BSP tables and the entity
// table only.  A face that keeps no light map gets no styles.
void ComputeFaceLight(std::int32_t faceNumber, FaceLightInfo* info, FaceLightResult* result);
// Points the face at its maps, stored in the lump (or at none).
void StoreFaceLight(std::int32_t faceNumber, const FaceLightResult& result);
// Lights one face: ComputeFaceLight, then StoreFaceLight.
void LightFace(std::int32_t faceNumber);

// The steps of LightFace.  Each returns false after reporting why the face keeps no light map.
bool ComputeFaceTextureAxes(FaceLightInfo* info);
bool MeasureFaceExtents(FaceLightInfo* info);
void CalcPoints(FaceLightInfo* info);
void AddLightToFace(const LightEntity* light, FaceLightInfo* info);
// Raises the style-0 map to the face's minimum light; no minimum is ever set, so it keeps it.
void ApplyMinimumLight(FaceLightInfo* info);

// `size` bytes of the lighting lump at a multiple of 4, or null after stopping the run with
// "GetFileSpace: overrun" when they do not fit.
std::uint8_t* GetFileSpace(std::int32_t size);
