// K_Vrml2Writer: set-up, output primitives, the header with its navigation, lights and
// viewpoint, the trailer's routes, and the export command's set-up of the writer.
#include "export/vrml2_writer.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <new>

#include "app/document.h"
#include "app/scene_host.h"
#include "core/result.h"
#include "core/stream.h"
#include "export/vrml1_writer.h"
#include "export/vrml_scene.h"
#include "model/light.h"
#include "model/model_object.h"
#include "quake/export_command.h"

namespace {

// A light's or the sky's channel as the text shows it: the high byte over 256.
double ChannelValue(std::uint16_t channel) {
    // The result stays below 1: channel 0xFFFF gives 255 / 256, shown as 0.996 with three decimals
    // and as 1.0 with one.
    return (channel >> 8) / 256.0;
}

struct Quaternion {
    float x, y, z, w;
};

// The quaternion of a turn by `angle` radians about the axis (x, y, z), which must have length 1
// for the result to be a pure rotation.
Quaternion Turn(float x, float y, float z, float angle) {
    const float s = std::sin(angle / 2.0f);
    return {x * s, y * s, z * s, std::cos(angle / 2.0f)};
}

// The product is not commutative: as a rotation, q acts first and p second, so swapping the
// arguments gives another orientation.
Quaternion Product(const Quaternion& p, const Quaternion& q) {
    return {p.w * q.x + p.x * q.w + p.y * q.z - p.z * q.y,
            p.w * q.y - p.x * q.z + p.y * q.w + p.z * q.x,
            p.w * q.z + p.x * q.y - p.y * q.x + p.z * q.w,
            p.w * q.w - p.x * q.x - p.y * q.y - p.z * q.z};
}

// The six directions of the first ambient light.
constexpr int kAmbientDirections[6][3] = {{0, 0, 1},  {0, 1, 0},  {1, 0, 0},
                                          {0, 0, -1}, {0, -1, 0}, {-1, 0, 0}};

}  // namespace

K_Vrml2Writer* NewVrml2Writer() {
    return new (std::nothrow) K_Vrml2Writer;
}

std::string Vrml2Format(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::string text = FormatExportText(format, arguments);
    va_end(arguments);
    return text;
}

// Joins the three turns into one quaternion and reads axis and angle back from it. The axis is
// stored as y, z, x to match the exchanged axes of the output. With a = b = 0 and c = 1.5708 the
// quaternion turns about z, and the values become 0, 1, 0, 1.5708: a quarter turn about the file's
// upward axis.
void Vrml2Orientation(float a, float b, float c, float values[4]) {
    const Quaternion q = Product(Product(Turn(0, 0, 1, c), Turn(0, 1, 0, b)), Turn(1, 0, 0, -a));
    // Rounding may carry w a hair past 1: acos would answer nan.
    const float w = q.w > 1.0f ? 1.0f : q.w < -1.0f ? -1.0f : q.w;
    const float angle = 2.0f * std::acos(w);
    const float s = std::sin(angle / 2.0f);
    // For no turn or a full one the sine is about 0 and dividing by it would spoil the axis. The
    // other branch writes angle 0, for which the axis has no effect.
    if (angle != 0.0f && std::fabs(s) > 1e-6f) {
        values[0] = q.y / s;
        values[1] = q.z / s;
        values[2] = q.x / s;
        values[3] = angle;
    } else {
        values[0] = b;
        values[1] = c;
        values[2] = -a;
        values[3] = 0.0f;
    }
}

// ---- output ----

void K_Vrml2Writer::Put(const std::string& text) {
    PutExportText(output_, text, &writeFailure_);
}

void K_Vrml2Writer::Indented(const std::string& text) {
    // With a step of 0 the level stays 0 and no tabs are written.
    for (std::int32_t i = 0; i < level_; ++i)
        Put("\t");
    Put(text);
}

// ---- set-up ----

void K_Vrml2Writer::SetOptions(K_ExportSettings* settings) {
    // Only the pointer is kept, so the settings must outlive the export. A null pointer leaves the
    // texture mode and format as they were.
    settings_ = settings;
    if (!settings) return;
    textureMode_ = settings->publishTextures ? kPublishedTextures : kNoTextures;
    textureFormat_ = settings->publishTexturesAs;
    SetSkipOpaqueFeatures(settings->skipOpaqueFeatures);
}

// ---- header and trailer ----

std::int32_t K_Vrml2Writer::WriteHeader(K_Stream*, std::int32_t, double) {
    // The arguments are not used: text goes to output_, and the scale comes from the unit code,
    // which must be set before this call.
    metersPerUnit_ = Vrml1MetersPerUnit(unitCode_);
    // Has to be set before the first Up, since every change of level is a multiple of it.
    step_ = settings_ && settings_->optimiseSpaces ? 0 : 1;
    writeFailure_ = textureFailure_ = 0;
    Put("#VRML V2.0 utf8\n");
    Put("\n");
    const std::int32_t entry = level_;
    Indented("WorldInfo {\n");
    Up();
    Indented("info [\" Torvex Sitecaster 2.0\n");
    // The continued string is pushed in by three steps; the saved entry level then undoes this and
    // the Up together.
    level_ += 3 * step_;
    Indented("VRML 2.0 Export Filter\" ]\n");
    level_ = entry;
    Indented("}\n");
    WriteNavigation();
    WriteViewpoint();
    // The names, sound numbers and overwrite answers belong to one export. Resetting them lets the
    // same writer be used again without old entries or answers leaking in.
    published_.clear();
    nextSound_ = 1;
    overwriteDecision_ = kDecideEach;
    askBeforeOverwriting_ = true;
    level_ = 0;
    coordinateSet_ = 0;
    return 0;
}

std::int32_t K_Vrml2Writer::WriteTrailer() {
    // nextSound_ is the next free number: after two sounds it is 3, and routes 1 and 2 are
    // written. The names must match the DEF names of WriteSound.
    for (std::int32_t n = 1; n < nextSound_; ++n)
        Indented(Vrml2Format("ROUTE Touch%d.touchTime TO Sound%d.set_startTime\n",
                             static_cast<int>(n), static_cast<int>(n)));
    // The images need the published list, so it is cleared only afterwards; the failure is read
    // last because writing the images may set it.
    if (textureMode_ != kNoTextures) PublishTextures();
    published_.clear();
    return WriteFailure();
}

void K_Vrml2Writer::WriteNavigation() {
    Indented("NavigationInfo {  \n");
    Up();
    Indented("headlight FALSE \n");
    Indented("type \"WALK\" \n");
    Indented("speed 1 \n");
    Down();
    Indented("}\n");
    Indented("Background {  \n");
    Up();
    Indented(Vrml2Format("skyColor [ %1.3f %1.3f %1.3f ] \n", ChannelValue(skyColour_.red),
                         ChannelValue(skyColour_.green), ChannelValue(skyColour_.blue)));
    Down();
    Indented("}\n");
    bool ambientWritten = false;
    const std::int32_t count = lights_ ? lights_->Count() : 0;
    for (std::int32_t i = 0; i < count; ++i) {
        const K_Light* light = lights_->GetAt(i);
        if (!light) continue;
        const std::int16_t* d = light->Direction();
        const RgbColor colour = light->Colour();
        const std::string colourText =
            Vrml2Format("%1.1f %1.1f %1.1f", ChannelValue(colour.red), ChannelValue(colour.green),
                        ChannelValue(colour.blue));
        // A direction of 0, 0, 0 marks an ambient light; any other is a directional one.
        if (d[0] != 0 || d[1] != 0 || d[2] != 0) {
            // Every light is written on: a light switched off in the editor still lights the file.
            Indented("DirectionalLight {\n");
            Up();
            Indented("on         TRUE          \n");
            // An intensity of 256 is full strength and is written as 1.0.
            Indented(Vrml2Format("intensity  %1.1f           \n", light->Intensity() / 256.0));
            Indented("color      " + colourText + "   \n");
            // The editor's direction is negated and its y and z are exchanged: 0 0 256 becomes 0
            // -256 0, light falling straight down.
            Indented(Vrml2Format("direction  %d %d %d  \n", -d[0], -d[2], static_cast<int>(d[1])));
            Down();
            Indented("}\n");
            continue;
        }
        // An ambient light lights from all six sides; one is enough.
        if (ambientWritten) continue;
        // Later lights without a direction are dropped, so only the first one's colour reaches the
        // file.
        ambientWritten = true;
        for (const auto& direction : kAmbientDirections) {
            Indented("DirectionalLight {\n");
            Up();
            Indented("on TRUE\n");
            Indented("intensity .2\n");
            Indented("color " + colourText + " \n");
            Indented(
                Vrml2Format("direction  %d %d %d  \n", direction[0], direction[1], direction[2]));
            Down();
            Indented("}\n");
        }
    }
}

void K_Vrml2Writer::WriteViewpoint() {
    const double k = metersPerUnit_;
    // The position is 16.16 fixed point and is divided before it is scaled to metres.
    const double x = viewPosition_.x / 65536.0, y = viewPosition_.y / 65536.0,
                 z = viewPosition_.z / 65536.0;
    float values[4];
    // The angles are 16.16 fixed point too, and Vrml2Orientation takes them as radians.
    Vrml2Orientation(static_cast<float>(viewOrientation_.x / 65536.0),
                     static_cast<float>(viewOrientation_.y / 65536.0),
                     static_cast<float>(viewOrientation_.z / 65536.0), values);
    Indented("Viewpoint {\n");
    Up();
    // With k = 1 an observer at 2, 1, 3 is written at 2.00 3.00 -1.00: height moves to y, and the
    // editor's y becomes negative z.
    Indented(Vrml2Format("position %.2lf %.2lf %.2lf  \n", x * k, z * k, -y * k));
    Indented(Vrml2Format("orientation %.2lf %.2lf %.2lf %.2lf\n", static_cast<double>(values[0]),
                         static_cast<double>(values[1]), static_cast<double>(values[2]),
                         static_cast<double>(values[3])));
    Indented("jump TRUE \n");
    Down();
    Indented("}\n");
}

// ---- the export command's set-up ----

std::int32_t WriteVrml2Scene(K_SceneHost* host, K_Stream* file) {
    // This overload owns its writer and disposes of it whatever the result, so nothing of the
    // writer may be used afterwards.
    K_Vrml2Writer* writer = NewVrml2Writer();
    if (!writer) return kResultNoObject;
    const std::int32_t result = WriteVrml2Scene(host, file, writer);
    writer->Dispose();
    return result;
}

// The routes of the sounds written and the textures named so far come at the end, also after
// a cancel.
std::int32_t WriteVrml2Scene(K_SceneHost* host, K_Stream* file, K_Vrml2Writer* writer) {
    // The sky colour must be in place before WriteHeader, which writes the Background. Without a
    // world the writer keeps the colour it has.
    return WriteVrmlScene(host, file, writer, [writer](K_Settings*, K_ModelObject* world) {
        if (world) writer->SetSkyColour(world->GetColour(0));
    });
}

void InstallVrml2Writer() {
    SetVrml2SceneWriter(WriteVrml2Scene);
}
