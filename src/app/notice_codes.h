// The notices of a document and its windows: (sender, kind, code, value).  Commands go up from a
// view or palette to its window and on to the document, which broadcasts the matching notice to
// every window.  The kind says what happened, the code what it happened to; one code can mean a
// little more or less in another kind, so callers name the pair they send or handle.  The values
// are fixed: stored documents and the tests rely on them.  Portable.
#pragma once

#include <cstdint>

// Kinds.
inline constexpr std::int32_t kNoticeEvent = 1;    // a document-level event (read, reset)
inline constexpr std::int32_t kNoticeComing = 3;   // a change is coming, or asked for (new layer)
inline constexpr std::int32_t kNoticeRemoval = 4;  // something is removed, or its removal asked for
inline constexpr std::int32_t kNoticeChange = 5;   // a change made
inline constexpr std::int32_t kNoticeEdit = 6;     // a change made by an edit
inline constexpr std::int32_t kNoticeRefresh = 7;  // a refresh or reset
inline constexpr std::int32_t kNoticeRecordMode = 8;    // the observer's recording (value: on, off)
inline constexpr std::int32_t kNoticeTour = 9;          // a tour of the viewpoints
inline constexpr std::int32_t kNoticePaneClicked = 10;  // a choice in a subject pane or a list
inline constexpr std::int32_t kNoticeTexturesBar = 14;  // the Textures bar (code: what to do)

// Codes.
inline constexpr std::int32_t kCodeObject = 1001;           // one object (its shape or place)
inline constexpr std::int32_t kCodeSelection = 1002;        // the objects and the selection
inline constexpr std::int32_t kCodeLayers = 1003;           // the layers (and gallery items)
inline constexpr std::int32_t kCodeDesignBox = 1004;        // the design box
inline constexpr std::int32_t kCodeInfoValues = 1005;       // the object info values
inline constexpr std::int32_t kCodeColour = 1006;           // the colour bar's colour
inline constexpr std::int32_t kCodeSelectedTexture = 1007;  // the selected texture
inline constexpr std::int32_t kCodeEditStep = 1008;         // an edit step was made (undo)
inline constexpr std::int32_t kCodePlaceObject = 1011;      // a new object to draw (sender)
inline constexpr std::int32_t kCodeZoomAndTools = 1012;     // the zoom and the tools
inline constexpr std::int32_t kCodeLayerContents = 1013;    // what the layers hold (flags, colour)
inline constexpr std::int32_t kCodeDrawObject = 1014;       // one window draws a new object
inline constexpr std::int32_t kCodeAppearance = 1015;       // objects' look: render flag, texture
inline constexpr std::int32_t kCodeObserver = 1016;         // the observer (walk camera)
inline constexpr std::int32_t kCodeViewTurned = 1017;       // a tumble view turned
inline constexpr std::int32_t kCodeDrawFrame = 1018;        // a walk view draws one frame at once
inline constexpr std::int32_t kCodeSelectObject = 1019;     // an object to select and centre on
inline constexpr std::int32_t kCodeSurfaceToEdit = 1020;    // a surface to open the editor on
inline constexpr std::int32_t kCodeMoveEnded = 1021;        // a walk move ended; a preview turned
inline constexpr std::int32_t kCodeLightCommand = 1022;     // the walk view's light command
inline constexpr std::int32_t kCodeDepthRuler = 1025;       // the depth ruler (its window)
inline constexpr std::int32_t kCodeRulerOrigin = 1027;      // a ruler origin
inline constexpr std::int32_t kCodeSlices = 1028;           // the tumble view's slices
inline constexpr std::int32_t kNoticeDocumentRead = 1029;   // a document is about to be / was read
inline constexpr std::int32_t kNoticeResetScene = 1030;     // reset to the settings' defaults
inline constexpr std::int32_t kCodePreferences = 1034;      // the preferences
inline constexpr std::int32_t kCodeObjectsPlaced = 1035;    // a new box drawn in a view
inline constexpr std::int32_t kCodeHorizontalMarks = 1036;  // the horizontal ruler's marks
inline constexpr std::int32_t kCodeVerticalMarks = 1037;    // the vertical ruler's marks
inline constexpr std::int32_t kCodeAxisLocks = 1038;        // the tumble axis locks
inline constexpr std::int32_t kCodeItemNames = 1039;        // a gallery's item names
