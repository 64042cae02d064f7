// K_Camera: the eye of the walk view.  A position in whole model units, three angles of 1/256
// turn (roll, pitch, yaw) with their sines, the render options, the lens and viewport with the
// projection tables they make, and the walk node that holds the eye.  It places, turns and moves
// the eye (with or without collision against the walk scene), transforms, clips and projects the
// nodes' vertices in integer arithmetic, and renders whole frames back to front.  Every change
// of the picture bumps its holder's change stamp, which the nodes' caches and the views compare.
//
// The eye looks along +y when all angles are 0, +x to its right and +z up.  Camera space is in
// 1/64 unit (x right, depth forward, z up); screen points are whole pixels from the view centre,
// y upward.
//
// Also the vocabulary of the walk drawing: the render option bits, the tint that translucent
// polygons in front of a thing add up to, and the pending hit record of a walk-view hit test.
#pragma once

#include <cstdint>
#include <vector>

#include "core/array.h"
#include "core/object.h"
#include "draw/hit_test.h"
#include "math/fixed.h"
#include "math/int_types.h"
#include "walk/behind_pixels.h"
#include "walk/walk_node.h"

class K_ClipRegion;
class K_ModelHolder;
class K_ModelObject;
class K_SurfaceFeature;
class K_WalkFace;

// Render option bits (K_Camera::SetRenderFlags).
enum WalkRenderFlag : std::uint32_t {
    kWalkSeeIn = 0x1,
    kWalkSeeOut = 0x2,
    kWalkSeeThrough = 0x4,
    kWalkDrawOutlines = 0x8,
    kWalkFillFaces = 0x10,
    kWalkLighting = 0x20,
    kWalkUnshaded = 0x40,
    kWalkMonochrome = 0x80,
    kWalkBlackOutlines = 0x100,
    kWalkBlendedTranslucency = 0x200,
    kWalkDithering = 0x400,
    kWalkMeasuring = 0x800,
    kWalkTextures = 0x1000,
    kWalkSmoothShading = 0x2000,
};

// What the translucent polygons in front of a thing add up to, accumulated front to back: the
// colour channels already weighted by their opacities, and the share of the view they cover.
struct WalkTint {
    std::uint16_t red = 0;
    std::uint16_t green = 0;
    std::uint16_t blue = 0;
    std::uint16_t opacity = 0;
    bool operator==(const WalkTint&) const = default;
};

// The product of two 16-bit fractions, (a b + 0x7FFF) >> 16, and a sum clamped to 0xFFFF.
std::uint16_t MultiplyFractions(std::uint32_t a, std::uint32_t b);
std::uint16_t ClampedSum(std::uint32_t a, std::uint32_t b);
// Three quarters of each channel (h = c / 2, then h + h / 2): the edge colour of a fill.
RgbColor ThreeQuarters(const RgbColor& fill);

// Whether a hit-test pass's record names a surface too clear to be hit (a feature, or the
// node's face of that polygon, whose opacity is below 0x1000); AllocWalkWorkArrays installs it as
// the drawing layer's gHitRecordIsClear.
struct HitRecord;
bool WalkHitRecordIsClear(const HitRecord& record);

// A camera-space point: x to the right, depth forward, z up, in 1/64 model unit, and a flag word
// (negative: clipped away).
struct CameraPoint {
    std::int32_t x = 0;
    std::int32_t depth = 0;
    std::int32_t z = 0;
    std::int32_t flags = 0;
};
static_assert(sizeof(CameraPoint) == 16);

// The projection shifts and factors of a lens and viewport (all 0 while unset): the side and
// vertical view planes depth x 2^D = |x or z| x 2^L with their factors, the screen clamps and the
// guard planes where projected coordinates would pass about 32000 pixels.
struct ProjectionShifts {
    std::int16_t sideDepth = 0, sideLateral = 0;  // Ds, Ls
    std::int16_t vertDepth = 0, vertLateral = 0;  // Dv, Lv
    std::int16_t sideFactor = 0, vertFactor = 0;  // Fs, Fv
    std::int16_t clampX = 0, clampY = 0;          // X, Y
    std::int16_t guardDepth = 0, guardLateral = 0, guardFactor = 0;
    bool operator==(const ProjectionShifts&) const = default;
};

// What the frame renderer asks of its surroundings, so that it runs headless: the clock, whether
// input waits (an interruptible frame then stops), the program's low-memory flag, the busy
// cursor, and the drawing pane's erase and fill pattern.  Null entries do nothing (no input
// waits, memory is not low).
struct WalkFrameServices {
    std::uint32_t (*ticks)() = nullptr;  // 16 ms ticks; the core clock when null
    std::int32_t (*hasPendingInput)() = nullptr;
    std::int32_t (*lowMemory)() = nullptr;
    void (*showBusyCursor)() = nullptr;
    // Erases the rectangle to white; null erases the shared off-screen buffer's pixels.
    void (*eraseToWhite)(const IntRect& rect) = nullptr;
    void (*setFillPattern)(std::int32_t pattern) = nullptr;
};
extern WalkFrameServices gWalkFrameServices;

// The sines of the walk camera: entry i = round(32768 sin(2 pi i / 256)) clipped to 32767.
extern const std::int16_t* const gWalkSineTable;

class K_Camera : public K_Object {
public:
    // The holder's camera at the origin, angles 0, all render options off, no lens; the eye is
    // located in the holder's model.
    virtual void Init(K_ModelHolder* holder);
    // Frees the camera's lists and tables, then the camera.
    virtual void Dispose();
    // Whole units; nothing when unchanged, else the eye is located and the holder bumped.
    virtual void SetPosition(std::int16_t x, std::int16_t y, std::int16_t z);
    // 16.16 values rounded half up to whole units.
    virtual void SetPositionFixed(Fixed x, Fixed y, Fixed z);
    // Each angle reduced to its low 8 bits; nothing when unchanged.
    virtual void SetAngles(std::int32_t roll, std::int32_t pitch, std::int32_t yaw);
    // Roll and pitch to 0: 0 when they already were (no bump), else 1.
    virtual std::int32_t LevelView();
    // Moves along the yaw only (pitch and roll never change the direction of travel) and turns;
    // positions saturate at 16 bits, angles wrap.  Nothing for a move of all zeros.
    virtual void MoveBy(std::int32_t forward, std::int32_t side, std::int32_t up, std::int32_t turn,
                        std::int32_t tilt, std::int32_t roll);
    // The same against the walk scene: a move that would pass through a filled face ends at the
    // last free halving point of the way, or where it began; the turn applies either way.
    virtual void MoveByWithCollision(std::int32_t forward, std::int32_t side, std::int32_t up,
                                     std::int32_t turn, std::int32_t tilt, std::int32_t roll);

    // Unpacks the option bits and derives the face-drawing mask (8 with fill, 4 with outlines,
    // 0x10 with dithering, 0x20 while measuring, 0x40 with vertex shades).  No bump.
    void SetRenderFlags(std::uint32_t flags);
    // The packed option bits ANDed with the mask.
    std::uint32_t GetRenderFlags(std::uint32_t mask) const;
    // Whether the option bit (one WalkRenderFlag) is on.
    bool Has(std::uint32_t flag) const { return (GetRenderFlags(flag) & flag) != 0; }
    std::uint16_t FaceMask() const { return faceMask_; }
    K_ModelHolder* Holder() const { return holder_; }
    // Hands the camera a new model holder (not owned); AttachModel then places the eye in it.
    void SetHolder(K_ModelHolder* holder) { holder_ = holder; }

    // 16.16 angles in 1/256 turn rounded half up; the sines computed exactly.  Always bumps.
    void SetAnglesExact(Fixed roll, Fixed pitch, Fixed yaw);
    // The sines and cosines of minus each angle from the table.
    void UpdateSines();
    // The model's world node holds the eye again, then it is located; bumps.
    void AttachModel();
    // Brings the current node and the near nodes up to date after the eye moved.
    void LocateInScene();
    // Places the eye so that the scene bounds of the last measuring frame fill a view of that
    // pixel size, looking along +y at yaw 0.
    void FitToBounds(std::int32_t width, std::int32_t height);
    // Plays the node's collision sound, when it has one that asks for it.
    void PlayContactSound(WalkNode* node);

    const std::int16_t* Position() const { return position_; }
    // Roll, pitch, yaw in 0..255.
    const std::int16_t* Angles() const { return angles_; }
    const std::int16_t* Sines() const { return sines_; }
    const std::int16_t* Cosines() const { return cosines_; }
    // The node that holds the eye (the world's while the eye's nodes were freed since it was
    // located).
    WalkNode* CurrentNode() const;
    K_Array* NearNodes() const { return nearNodes_; }
    std::int16_t Focal() const { return focal_; }
    std::int16_t Film() const { return film_; }
    std::int16_t ProjectionScale() const { return scale_; }
    const ProjectionShifts& Shifts() const { return shifts_; }
    // Scene bounds gathered by the last measuring frame: minimum x, y, z, then maximum.
    const std::int16_t* SceneBounds() const { return sceneBounds_; }

    // ---- projection ----
    // Half width and half height of the view: H, or the stamp when they changed.
    std::int32_t SetViewportSize(std::int32_t halfWidth, std::int32_t halfHeight);
    // Focal and film values: the stamp when they changed, else 0.  A film of 0, or a lens whose
    // scale comes out 0, counts as unset: only the background is drawn.
    std::int32_t SetLens(std::int32_t focal, std::int32_t film);
    // Whether a lens and viewport are set that project.
    bool HasProjection() const { return scale_ > 0 && shifts_.sideDepth != 0; }
    // The reciprocal of a depth (1/64 units below 65536) from the tables: scale x 65536 / depth.
    std::int32_t Reciprocal(std::int32_t depth) const;
    // The view-window corners (-W, -H), (W, -H), (W, H), (-W, H) (IntPoint).
    const K_Array* ViewCorners() const { return corners_; }

    // A node's bounding sphere: -1 when outside the view (or behind the eye), else the view
    // planes it crosses (1 right, 2 top, 4 left, 8 bottom); its centre's depth (whole units).
    std::int32_t TransformPoint(std::int16_t x, std::int16_t y, std::int16_t z, std::int32_t radius,
                                std::int32_t* depth) const;
    // World points (FixedVector3) into camera points (CameraPoint) of `out`.
    void TransformVertices(const K_Array* worldPoints, K_Array* out) const;
    // Sets every face's facing class and clips the faces against the flagged view planes into
    // their drawing lists, carrying texture coordinates and vertex shades; 1 when a face is left.
    std::int32_t ClipFaces(const K_Array* faces, const K_Array* worldPoints, K_Array* cameraPoints,
                           std::int32_t flags);
    // Clips a feature's camera-space polygon (CameraPoint) against the flagged planes, carrying
    // its texture coordinates (8-byte pairs, null when untextured) into `walkCoords`.  0 when
    // nothing is left.
    std::int32_t ClipFeature(K_Array* points, const K_Array* textureCoords, K_Array* walkCoords,
                             std::int32_t flags);
    // The same against the planes that the polygon crosses; 0 without a projection.
    std::int32_t ClipFeature(K_Array* points, const K_Array* textureCoords, K_Array* walkCoords);
    // Projects camera points into the vertex records (ProjectedVertex) of `records`, gathering
    // the minimum and maximum screen x, depth and screen y when asked.
    void ProjectVertices(const K_Array* points, K_Array* records, std::int32_t minimum[3],
                         std::int32_t maximum[3]) const;

    // ---- frames ----
    // Draws the scene into the shared off-screen buffer through the drawing rectangle (device
    // coordinates): 0 for a complete frame, else the holder's new stamp.
    std::int32_t RenderFrame(std::int32_t interruptible, std::int32_t unused);
    void SetDrawingRect(const IntRect& rect) { drawingRect_ = rect; }
    const IntRect& DrawingRect() const { return drawingRect_; }
    std::int32_t ViewportHalfWidth() const { return halfWidth_; }
    std::int32_t ViewportHalfHeight() const { return halfHeight_; }
    // Draws one node and its visible children into the region: also what lies behind an opening
    // (the opening face, and the tint of what lies in front).
    void DrawObjectTree(WalkNode* node, K_ClipRegion* region, WalkNode* stop, K_WalkFace* opening,
                        const WalkTint& tint);
    // Keeps the pixels under a child of the world being drawn, when a face of it may show them;
    // false when nothing was kept.
    bool KeepWhatLiesBehind(const WalkNode* world, const WalkNode* child, const WalkTint& tint,
                            const PixelBounds& region);
    // Puts back the pixels kept under `stop` among the world's children drawn under the tint;
    // false when none are kept or the region reaches beyond them.
    bool PutBackWhatLiesBehind(const WalkNode* world, const WalkNode* stop, const WalkTint& tint,
                               const K_ClipRegion* region);
    // Frame state shared with the node drawing.
    std::int32_t CountNodeAndTestStop(const WalkNode* node);
    bool FrameIncomplete() const { return incomplete_ != 0; }
    void WidenSceneBounds(const WalkBox& box);

    // ---- test hooks ----
    // While recording is on, DrawObjectTree records its requests instead of drawing them.
    struct TreeRequest {
        WalkNode* node = nullptr;
        K_ClipRegion* region = nullptr;
        WalkNode* source = nullptr;
        K_WalkFace* face = nullptr;
        WalkTint tint;
    };
    void RecordTrees(bool on) { recordTrees_ = on; }
    const std::vector<TreeRequest>& DrawnTrees() const { return drawnTrees_; }
    // Whether a see-through face of the top level's child shows the pixels kept under the child
    // (on unless a test compares it with drawing the world behind again).
    void AllowKeepingPixelsBehind(bool on) { keepingAllowed_ = on; }
    // How many node trees DrawObjectTree drew since the camera was made.
    std::int64_t TreesDrawn() const { return treesDrawn_; }
    // How many points TransformVertices transformed since the camera was made.
    std::int64_t TransformedPoints() const { return transformedPoints_; }

private:
    void BuildReciprocalTables();
    void ComputeProjectionShifts();
    void SetViewWindow(std::int32_t halfWidth, std::int32_t halfHeight);
    void ClearProjection();
    // After walk nodes were freed: the eye is located afresh from the world's node.
    void RevalidateNodes();
    // Moves the eye without bumping or locating (the collision search's steps).
    void PlaceEye(const std::int16_t p[3]);
    void ComputeMove(std::int32_t forward, std::int32_t side, std::int32_t* dx,
                     std::int32_t* dy) const;
    void TurnBy(std::int32_t turn, std::int32_t tilt, std::int32_t roll);
    // The collision search: halves the way back from the target until the eye lies in the old
    // node with no near nodes (or, `nearOnly`, only until no near nodes remain).
    void SearchFreePoint(const std::int16_t old[3], std::int16_t target[3], WalkNode* oldNode,
                         bool nearOnly);
    std::int32_t ClipFace(K_WalkFace* face, K_Array* cameraPoints, std::int32_t flags);

    K_ModelHolder* holder_ = nullptr;
    std::uint32_t options_ = 0;
    std::uint16_t faceMask_ = 0;
    std::int16_t position_[3] = {};
    std::int16_t angles_[3] = {};  // roll, pitch, yaw
    std::int16_t sines_[3] = {};
    std::int16_t cosines_[3] = {};
    WalkNode* currentNode_ = nullptr;
    std::uint32_t nodeGeneration_ = 0;  // the holder's, when the nodes were located
    K_Array* nearNodes_ = nullptr;      // WalkNode pointers
    std::int16_t focal_ = 0;
    std::int16_t film_ = 0;
    std::int16_t scale_ = 0;
    std::int16_t nodeCounter_ = 0;
    std::int16_t interruptible_ = 0;
    std::int32_t* reciprocals_ = nullptr;    // 8192 entries for depths 0 .. 8191
    std::uint16_t* reciprocals2_ = nullptr;  // 2048: 8192 .. 16383 by 4
    std::uint16_t* reciprocals3_ = nullptr;  // 1024: 16384 .. 32767 by 16
    std::uint16_t* reciprocals4_ = nullptr;  // 128: 32768 .. 65535 by 256
    std::int32_t halfWidth_ = 0;
    std::int32_t halfHeight_ = 0;
    K_Array* corners_ = nullptr;
    ProjectionShifts shifts_;
    std::uint32_t frameStart_ = 0;
    std::int16_t incomplete_ = 0;
    bool stopRequested_ = false;
    std::int16_t sceneBounds_[6] = {};
    K_Array* clipIndices_ = nullptr;  // the clipper's second index list
    K_Array* clipPoints_ = nullptr;   // the clipper's second point list (features)
    IntRect drawingRect_;
    bool recordTrees_ = false;
    std::vector<TreeRequest> drawnTrees_;
    // The top level's pixels under the see-through child it is drawing (camera_render.cpp).
    bool keepingAllowed_ = true;
    bool keepBehind_ = false;
    // What lies behind the child each drawing of the world under way is drawing, outermost first:
    // the pixels under it, or during a hit-test pass the hit so far, with the tint the world is
    // drawn under (camera_render.cpp).
    struct KeptBehind {
        const WalkNode* world = nullptr;
        const WalkNode* child = nullptr;
        WalkTint tint;
        HitRecord hit;
        BehindPixels pixels;
    };
    std::vector<KeptBehind> behind_;
    std::size_t behindDepth_ = 0;
    std::int64_t treesDrawn_ = 0;
    mutable std::int64_t transformedPoints_ = 0;
    friend std::int32_t DrawNodeVisibility(WalkNode* node, K_Camera* camera);
    friend K_Array* DrawNodeFaces(WalkNode* node, K_Camera* camera, K_ClipRegion* region,
                                  std::int32_t inside, const WalkTint& tint);
};

// The device points (ToDevicePoints, in gDevicePoints) of projected vertex records, taken in
// order or, with `indices` (16-bit), by index; `forward` as ToDevicePoints takes it.  Null
// without the scratch arrays or memory.
K_Array* ScreenPolygon(const K_Array* records, const K_Array* indices, std::int32_t forward);

// Whether a node can be seen in this frame (cached per change stamp): it is transformed, culled
// by its sphere, its faces clipped and projected.  1 visible, 0 not.
std::int32_t DrawNodeVisibility(WalkNode* node, K_Camera* camera);
// Draws a node's faces seen from inside (1) or outside (0); the node's face list.
K_Array* DrawNodeFaces(WalkNode* node, K_Camera* camera, K_ClipRegion* region, std::int32_t inside,
                       const WalkTint& tint);
// Refines a back-to-front list of nodes with the contacts between touching ones.
void OrderNodesForPainter(K_Array* list, K_Camera* camera);
// Plays the sound of the node's object ('@wav', else '@snd') when its switch for entering
// (onEntry 1) or for collisions (0) is on: the sound list's answer, or 0.
std::int32_t PlayWalkNodeSound(const WalkNode* node, std::int32_t onEntry);
// The program-wide count of DrawObjectTree calls under way (a test hook).
std::int32_t& WalkTreeNesting();
// Whether a contact's plane faces the eye: n . (p - eye) >= 0.
std::int32_t ContactPlaneFacesEye(const WalkContact& contact, const K_Camera* camera);
